// SdlRenderer: frames, shapes through ShapeMesh, sprites via SDL_image, text via SDL_ttf, readback.
#include "platform/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/Services.h"

namespace platform::sdl {
namespace {

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Sprite names are plain names below assets/sprites; anything that could leave that folder is refused.
bool isPlainName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos) return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '\\' || c == '\0'; });
}

// SDL_ttf sizes are integer pixels; sizes are clamped so a bad layout value cannot ask for a huge font.
int pixelSizeOf(float pixelSize) {
    if (!std::isfinite(pixelSize)) return 1;
    return std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 1024);
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Config config) : renderer_(renderer), config_(std::move(config)) {
    if (config_.fontDir.empty()) config_.fontDir = config_.assetDir + "/fonts";
    if (TTF_Init() != 0) platform::log().error(std::string("SDL_ttf could not start: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (config_.offscreenFrame && !SDL_RenderTargetSupported(renderer_)) config_.offscreenFrame = false;
}

SdlRenderer::~SdlRenderer() {
    for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
    if (frameTarget_) SDL_DestroyTexture(frameTarget_);
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    IMG_Quit();
    TTF_Quit();
}

int SdlRenderer::outputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlRenderer::outputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void SdlRenderer::ensureFrameTarget() {
    SDL_SetRenderTarget(renderer_, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (frameTarget_ && (w != frameW_ || h != frameH_)) {
        SDL_DestroyTexture(frameTarget_);
        frameTarget_ = nullptr;
    }
    if (!frameTarget_ && w > 0 && h > 0) {
        frameTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!frameTarget_) {
            platform::log().error(std::string("Cannot create the frame texture, drawing directly: ") + SDL_GetError());
            config_.offscreenFrame = false;
            return;
        }
        frameW_ = w;
        frameH_ = h;
    }
    SDL_SetRenderTarget(renderer_, frameTarget_);
}

void SdlRenderer::beginFrame(Color clear) {
    if (config_.offscreenFrame) ensureFrameTarget();
    inFrame_ = true;
    setClip(std::nullopt);
    SDL_SetRenderDrawColor(renderer_, channel(clear.r), channel(clear.g), channel(clear.b), channel(clear.a));
    SDL_RenderClear(renderer_);
}

void SdlRenderer::endFrame() {
    setClip(std::nullopt);
    inFrame_ = false;
    if (config_.offscreenFrame && frameTarget_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, frameTarget_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
}

void SdlRenderer::drawMesh() {
    if (clipEmpty_ || mesh_.empty()) return;
    const auto& v = mesh_.vertices();
    const auto& i = mesh_.indices();
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), i.data(), static_cast<int>(i.size()));
}

void SdlRenderer::fillRoundedRect(const RectF& rect, float radius, Color color) {
    if (clipEmpty_) return;
    mesh_.fillRoundedRect(rect, radius, color);
    drawMesh();
}

void SdlRenderer::strokeRoundedRect(const RectF& rect, float radius, float thickness, Color color) {
    if (clipEmpty_) return;
    mesh_.strokeRoundedRect(rect, radius, thickness, color);
    drawMesh();
}

void SdlRenderer::fillEllipse(const RectF& rect, Color color) {
    if (clipEmpty_) return;
    mesh_.fillEllipse(rect, color);
    drawMesh();
}

TextureId SdlRenderer::add(SDL_Texture* texture, bool sprite) {
    Texture t;
    t.texture = texture;
    t.sprite = sprite;
    SDL_QueryTexture(texture, nullptr, nullptr, &t.w, &t.h);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    const TextureId id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;  // 0 means "no texture"; wrap-around after 4 billion texts
    textures_[id] = t;
    return id;
}

TextureId SdlRenderer::loadSprite(std::string_view name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    TextureId id = 0;
    if (!isPlainName(name)) {
        platform::log().error("Sprite name refused (not a plain name): \"" + std::string(name) + "\"");
    } else {
        const std::string path = config_.assetDir + "/sprites/" + std::string(name) + ".png";
        if (SDL_Texture* tex = IMG_LoadTexture(renderer_, path.c_str())) {
            id = add(tex, true);
        } else {
            platform::log().error("Sprite file missing or unreadable: " + path + " (" + IMG_GetError() + ")");
        }
    }
    sprites_.emplace(std::string(name), id);
    return id;
}

TextureSize SdlRenderer::textureSize(TextureId texture) const {
    auto it = textures_.find(texture);
    return it == textures_.end() ? TextureSize{} : TextureSize{it->second.w, it->second.h};
}

void SdlRenderer::drawTexture(TextureId texture, const RectF& dst, Color tint, float rotationDegrees) {
    if (clipEmpty_ || tint.a <= 0) return;
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    if (!std::isfinite(dst.x) || !std::isfinite(dst.y) || !std::isfinite(dst.w) || !std::isfinite(dst.h)) return;
    SDL_Texture* tex = it->second.texture;
    SDL_SetTextureColorMod(tex, channel(tint.r), channel(tint.g), channel(tint.b));
    SDL_SetTextureAlphaMod(tex, channel(tint.a));
    const SDL_FRect r{dst.x, dst.y, dst.w, dst.h};
    const double angle = std::isfinite(rotationDegrees) ? rotationDegrees : 0.0;
    SDL_RenderCopyExF(renderer_, tex, nullptr, &r, angle, nullptr, SDL_FLIP_NONE);
}

TTF_Font* SdlRenderer::font(float pixelSize, bool bold) {
    const int size = pixelSizeOf(pixelSize);
    const auto key = std::make_pair(size, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string path = config_.fontDir + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (!f) {
        // Logged once per face; text then measures 0 and draws nothing.
        if (!fontErrorLogged_[bold])
            platform::log().error("Font file missing or unreadable: " + path + " (" + TTF_GetError() + ")");
        fontErrorLogged_[bold] = true;
        return nullptr;
    }
    fonts_.emplace(key, f);
    return f;
}

FontMetrics SdlRenderer::fontMetrics(float pixelSize) {
    TTF_Font* f = font(pixelSize, false);
    if (!f) return {};
    return {static_cast<float>(TTF_FontAscent(f)), static_cast<float>(-TTF_FontDescent(f)),
            static_cast<float>(TTF_FontLineSkip(f))};
}

float SdlRenderer::measureText(std::string_view utf8, float pixelSize, bool bold) {
    if (utf8.empty()) return 0;
    TTF_Font* f = font(pixelSize, bold);
    if (!f) return 0;
    const std::string text(utf8);  // SDL_ttf wants a terminated string
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

TextureId SdlRenderer::renderText(std::string_view utf8, float pixelSize, bool bold) {
    if (utf8.empty()) return 0;
    TTF_Font* f = font(pixelSize, bold);
    if (!f) return 0;
    const std::string text(utf8.substr(0, utf8.find('\0')));
    if (text.empty()) return 0;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        platform::log().error(std::string("Cannot render text: ") + TTF_GetError());
        return 0;
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!tex) {
        platform::log().error(std::string("Cannot make a text texture: ") + SDL_GetError());
        return 0;
    }
    return add(tex, false);
}

void SdlRenderer::releaseTexture(TextureId texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end() || it->second.sprite) return;  // sprites stay for the whole run
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
}

void SdlRenderer::setClip(const std::optional<RectF>& clip) {
    if (!clip) {
        clipEmpty_ = false;
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Whole pixels that the rectangle touches; partial pixels at the border are kept.
    const float x0 = std::floor(clip->x), y0 = std::floor(clip->y);
    const float x1 = std::ceil(clip->x + clip->w), y1 = std::ceil(clip->y + clip->h);
    if (!(x1 > x0) || !(y1 > y0) || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) ||
        !std::isfinite(y1)) {
        clipEmpty_ = true;
        return;
    }
    clipEmpty_ = false;
    const float lim = 1 << 24;
    const SDL_Rect r{static_cast<int>(std::clamp(x0, -lim, lim)), static_cast<int>(std::clamp(y0, -lim, lim)),
                     static_cast<int>(std::clamp(x1 - x0, 1.0f, lim)), static_cast<int>(std::clamp(y1 - y0, 1.0f, lim))};
    SDL_RenderSetClipRect(renderer_, &r);
}

std::string SdlRenderer::readPixels(int& width, int& height) {
    width = height = 0;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (config_.offscreenFrame && frameTarget_) SDL_SetRenderTarget(renderer_, frameTarget_);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    std::string pixels;
    if (w > 0 && h > 0) {
        pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        // The clip rectangle limits readback too; lift it for the read.
        SDL_Rect clip;
        SDL_RenderGetClipRect(renderer_, &clip);
        const bool clipped = SDL_RenderIsClipEnabled(renderer_);
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), w * 4) != 0) {
            platform::log().error(std::string("Cannot read the frame back: ") + SDL_GetError());
            pixels.clear();
        } else {
            width = w;
            height = h;
        }
        if (clipped) SDL_RenderSetClipRect(renderer_, &clip);
    }
    if (config_.offscreenFrame && frameTarget_) SDL_SetRenderTarget(renderer_, previous);
    return pixels;
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    std::string pixels = readPixels(w, h);
    if (pixels.empty()) {
        platform::log().error("Screenshot failed: no frame to read for " + path);
        return false;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        platform::log().error(std::string("Screenshot failed: ") + SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) platform::log().error("Screenshot failed: cannot write " + path + " (" + IMG_GetError() + ")");
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace platform::sdl
