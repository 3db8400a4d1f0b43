// platform::Renderer on an SDL_Renderer: anti-aliased shapes, lazily loaded sprites, SDL_ttf text.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Renderer.h"
#include "platform/sdl/ShapeCache.h"
#include "platform/sdl/ShapeMesh.h"

namespace platform::sdl {

// Draws through an SDL_Renderer it does not own; the owner destroys this object first (its
// textures belong to that SDL_Renderer). Textures are kept until released or until destruction.
class SdlRenderer final : public Renderer {
public:
    struct Config {
        std::string assetDir;  // holds sprites/<name>.png and fonts/
        std::string fontDir;   // "" means assetDir + "/fonts"
        // Draw each frame into a texture and copy it to the screen at endFrame, so the last finished
        // frame can still be read for a screenshot, and kept for the next frame to redraw only what
        // changed, after it was presented (hardware renderers lose the back buffer on present).
        // Not needed by a software renderer: its surface keeps the frame.
        bool offscreenFrame = false;
        // Pixel bytes of anti-aliased shape textures kept for reuse (least recently used go first).
        // 0 draws every shape as a triangle mesh, which SDL's software renderer rasterises slowly.
        std::size_t shapeCacheBytes = std::size_t{24} << 20;
    };

    SdlRenderer(SDL_Renderer* renderer, Config config);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    int outputWidth() const override;
    int outputHeight() const override;
    void beginFrame(Color clear) override;
    bool keepsFrame() const override;
    void beginPartialFrame(Color clear, const std::vector<RectF>& regions) override;
    void endFrame() override;
    void fillRoundedRect(const RectF& rect, float radius, Color color) override;
    void strokeRoundedRect(const RectF& rect, float radius, float thickness, Color color) override;
    void fillEllipse(const RectF& rect, Color color) override;
    TextureId loadSprite(std::string_view name) override;
    TextureSize textureSize(TextureId texture) const override;
    void drawTexture(TextureId texture, const RectF& dst, Color tint, float rotationDegrees = 0) override;
    FontMetrics fontMetrics(float pixelSize) override;
    float measureText(std::string_view utf8, float pixelSize, bool bold = false) override;
    TextureId renderText(std::string_view utf8, float pixelSize, bool bold = false) override;
    void releaseTexture(TextureId texture) override;
    void setClip(const std::optional<RectF>& clip) override;
    bool saveScreenshot(const std::string& path) override;

    // Reads the last finished frame as RGBA bytes (4 per pixel, rows top to bottom); for tests and
    // screenshots. Empty on failure.
    std::string readPixels(int& width, int& height);
    // The shape texture cache, to check its bound and reuse.
    const ShapeCache& shapeCache() const { return shapes_; }
    // Drops every cached shape texture; call when the device lost its render targets.
    void dropShapeCache() { shapes_.clear(); }

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        bool sprite = false;
    };

    TTF_Font* font(float pixelSize, bool bold);
    void drawMesh();
    void drawShape(ShapeKey::Kind kind, const RectF& rect, float radius, float thickness, Color color);
    SDL_Texture* makeShapeTexture(ShapeKey::Kind kind, const RectF& shape, float radius, float thickness, int w,
                                  int h);
    void buildMesh(ShapeKey::Kind kind, const RectF& rect, float radius, float thickness, Color color);
    void applyClip();
    bool offOutput(const SDL_FRect& r) const;
    SDL_Texture* scaledSprite(TextureId id, SDL_Texture* sprite, int w, int h);
    TextureId add(SDL_Texture* texture, bool sprite);
    void ensureFrameTarget();

    SDL_Renderer* renderer_;
    Config config_;
    ShapeMesh mesh_;
    bool clipEmpty_ = false;  // SDL treats an empty clip as "no clip"; we draw nothing instead
    bool clipOn_ = false;     // clipRect_ applies; reapplied after drawing into a shape texture
    SDL_Rect clipRect_{};
    int outW_ = 0, outH_ = 0;  // output size of the current frame, to skip shapes drawn off it
    ShapeCache shapes_;
    bool shapeTextures_ = true;  // off when the renderer cannot draw into textures
    int maxTextureSide_ = 4096;
    bool softwareScaling_ = false;  // the renderer scales textures on the CPU on every copy
    bool software_ = false;         // SDL's software renderer: its surface keeps the last frame
    bool partialFrame_ = false;     // the frame in progress redraws only shownRects_
    std::vector<SDL_Rect> shownRects_;
    bool inFrame_ = false;
    SDL_Texture* frameTarget_ = nullptr;
    int frameW_ = 0, frameH_ = 0;

    std::unordered_map<TextureId, Texture> textures_;
    TextureId nextId_ = 1;
    std::map<std::string, TextureId, std::less<>> sprites_;  // failed loads are kept as 0
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;       // by pixel size and boldness
    std::map<bool, bool> fontErrorLogged_;
};

}  // namespace platform::sdl
