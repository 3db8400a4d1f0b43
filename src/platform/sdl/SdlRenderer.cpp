// SdlRenderer: frames, shapes through ShapeMesh, sprites via SDL_image, text via SDL_ttf, readback.
#include "platform/sdl/SdlRenderer.h"

#include "platform/sdl/PngFile.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/LocalFileSystem.h"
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

// Shape geometry is snapped to 1/64 pixel before it is cached: an edge moves at most 1/128 pixel,
// under one grey level of its 255-level fringe ramp, while shapes laid out at nearly the same
// sub-pixel offset share a texture. Keys hold twice that resolution so clamped radii stay exact.
constexpr double kSnap = 64.0;
double snap(float v) { return std::round(static_cast<double>(v) * kSnap) / kSnap; }
std::int32_t keyUnits(double v) { return static_cast<std::int32_t>(std::lround(v * 2 * kSnap)); }
// Past this a coordinate is no screen position; such shapes go to the mesh path untouched.
constexpr double kMaxCoordinate = 1 << 22;

// One run of output pixels along an axis and the texture pixels it copies. A Middle run copies a
// single texture pixel over a stretch where the shape's edge is straight, so one small texture
// serves a shape of any length. An Inner run lies between the edge band and the middle: across
// from a Middle run it is uniform (solid inside a fill, empty inside an outline).
struct Span {
    enum class Role : std::uint8_t { Edge, Inner, Middle };
    int src = 0, srcLen = 0, dst = 0, dstLen = 0;
    Role role = Role::Edge;
};

// Lays a shape edge-to-edge interval [pos, pos + len) out along one axis: the pixels it touches
// (its anti-aliasing fringe reaches half a pixel past each side), the shortened length the
// texture draws it at and the spans that map texture to output. Pixels whose centres lie at least
// margin inside both ends look alike, so all but one of them are cut from the texture; within the
// rest, pixels past edgeBand from the nearer end are Inner.
struct AxisLayout {
    int first = 0;          // first output pixel touched
    int texLen = 0;         // texture pixels along the axis
    double offset = 0;      // the shape's start inside the texture
    double shapeLen = 0;    // the shape's length inside the texture
    Span spans[5];
    int count = 0;

    AxisLayout(double pos, double len, double margin, double edgeBand, bool compress) {
        first = static_cast<int>(std::floor(pos - 0.5));
        const int end = static_cast<int>(std::ceil(pos + len + 0.5));
        int cut = 0, straightFirst = 0, straightEnd = 0;
        if (compress) {
            straightFirst = static_cast<int>(std::ceil(pos + margin - 0.5));           // centre >= pos + margin
            straightEnd = static_cast<int>(std::floor(pos + len - margin - 0.5)) + 1;  // centre > end - margin
            if (straightEnd - straightFirst >= 2) cut = straightEnd - straightFirst - 1;
            if (len - cut < 1) cut = 0;  // a shape under a pixel wide is drawn fainter; keep its width
        }
        texLen = end - first - cut;
        offset = pos - first;
        shapeLen = len - cut;
        if (cut == 0) {
            add(0, texLen, first, texLen, Span::Role::Edge);
            return;
        }
        const int before = straightFirst - first, after = end - straightEnd;
        const int edgeBefore = std::clamp(static_cast<int>(std::ceil(pos + edgeBand - 0.5)) - first, 0, before);
        const int edgeAfter =
            std::clamp(end - (static_cast<int>(std::floor(pos + len - edgeBand - 0.5)) + 1), 0, after);
        add(0, edgeBefore, first, edgeBefore, Span::Role::Edge);
        add(edgeBefore, before - edgeBefore, first + edgeBefore, before - edgeBefore, Span::Role::Inner);
        add(before, 1, straightFirst, cut + 1, Span::Role::Middle);
        add(before + 1, after - edgeAfter, straightEnd, after - edgeAfter, Span::Role::Inner);
        add(before + 1 + after - edgeAfter, edgeAfter, end - edgeAfter, edgeAfter, Span::Role::Edge);
    }
    void add(int src, int srcLen, int dst, int dstLen, Span::Role role) {
        if (srcLen > 0 && dstLen > 0) spans[count++] = {src, srcLen, dst, dstLen, role};
    }
    int end() const { return count ? spans[count - 1].dst + spans[count - 1].dstLen : first; }
};

// Cuts a copy's destination to [left, right) × [top, bottom), and its source alike along an axis
// copied 1:1 (a stretched axis keeps its one-texel source). False when nothing is left.
bool clipTo(bool oneToOneX, bool oneToOneY, int left, int top, int right, int bottom, SDL_Rect& src, SDL_Rect& dst) {
    const int x0 = std::max(dst.x, left), x1 = std::min(dst.x + dst.w, right);
    const int y0 = std::max(dst.y, top), y1 = std::min(dst.y + dst.h, bottom);
    if (x1 <= x0 || y1 <= y0) return false;
    if (oneToOneX) {
        src.x += x0 - dst.x;
        src.w = x1 - x0;
    }
    if (oneToOneY) {
        src.y += y0 - dst.y;
        src.h = y1 - y0;
    }
    dst = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Config config)
    : renderer_(renderer), config_(std::move(config)), shapes_(config_.shapeCacheBytes) {
    if (config_.fontDir.empty()) config_.fontDir = config_.assetDir + "/fonts";
    if (TTF_Init() != 0) platform::log().error(std::string("SDL_ttf could not start: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (config_.offscreenFrame && !SDL_RenderTargetSupported(renderer_)) config_.offscreenFrame = false;
    shapeTextures_ = config_.shapeCacheBytes > 0 && SDL_RenderTargetSupported(renderer_);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0)
        maxTextureSide_ = std::min({maxTextureSide_, info.max_texture_width, info.max_texture_height});
    softwareScaling_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    software_ = softwareScaling_;
}

SdlRenderer::~SdlRenderer() {
    shapes_.clear();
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
    SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
    setClip(std::nullopt);
    SDL_SetRenderDrawColor(renderer_, channel(clear.r), channel(clear.g), channel(clear.b), channel(clear.a));
    SDL_RenderClear(renderer_);
}

bool SdlRenderer::keepsFrame() const { return software_ || config_.offscreenFrame; }

void SdlRenderer::beginPartialFrame(Color clear, const std::vector<RectF>& regions) {
    if (!keepsFrame()) {
        beginFrame(clear);
        return;
    }
    if (config_.offscreenFrame) ensureFrameTarget();
    if (!keepsFrame()) {  // the frame texture could not be made: this frame is drawn whole
        beginFrame(clear);
        return;
    }
    inFrame_ = true;
    SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
    // A clear ignores the clip; each region is filled instead, replacing what was there.
    SDL_SetRenderDrawColor(renderer_, channel(clear.r), channel(clear.g), channel(clear.b), channel(clear.a));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    shownRects_.clear();
    for (const RectF& r : regions) {
        const SDL_Rect px{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
        if (px.w <= 0 || px.h <= 0) continue;
        SDL_RenderFillRect(renderer_, &px);
        shownRects_.push_back(px);
    }
    partialFrame_ = true;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    setClip(std::nullopt);
}

void SdlRenderer::endFrame() {
    setClip(std::nullopt);
    inFrame_ = false;
    if (config_.offscreenFrame && frameTarget_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, frameTarget_, nullptr, nullptr);
    }
    // The software renderer draws into the window's framebuffer: only the regions redrawn are
    // sent to the screen (its present would send the whole window).
    SDL_Window* window = software_ ? SDL_RenderGetWindow(renderer_) : nullptr;
    if (window && partialFrame_) {
        SDL_RenderFlush(renderer_);
        if (!shownRects_.empty() &&
            SDL_UpdateWindowSurfaceRects(window, shownRects_.data(), static_cast<int>(shownRects_.size())) != 0)
            SDL_RenderPresent(renderer_);
    } else {
        SDL_RenderPresent(renderer_);
    }
    partialFrame_ = false;
}

void SdlRenderer::drawMesh() {
    if (clipEmpty_ || mesh_.empty()) return;
    const auto& v = mesh_.vertices();
    const auto& i = mesh_.indices();
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), i.data(), static_cast<int>(i.size()));
}

void SdlRenderer::fillRoundedRect(const RectF& rect, float radius, Color color) {
    drawShape(ShapeKey::Kind::Fill, rect, radius, 0, color);
}

void SdlRenderer::strokeRoundedRect(const RectF& rect, float radius, float thickness, Color color) {
    drawShape(ShapeKey::Kind::Stroke, rect, radius, thickness, color);
}

void SdlRenderer::fillEllipse(const RectF& rect, Color color) {
    drawShape(ShapeKey::Kind::Ellipse, rect, 0, 0, color);
}

void SdlRenderer::buildMesh(ShapeKey::Kind kind, const RectF& rect, float radius, float thickness, Color color) {
    switch (kind) {
        case ShapeKey::Kind::Fill: mesh_.fillRoundedRect(rect, radius, color); break;
        case ShapeKey::Kind::Stroke: mesh_.strokeRoundedRect(rect, radius, thickness, color); break;
        case ShapeKey::Kind::Ellipse: mesh_.fillEllipse(rect, color); break;
        case ShapeKey::Kind::ScaledSprite: break;  // not a shape
    }
}

void SdlRenderer::applyClip() { SDL_RenderSetClipRect(renderer_, clipOn_ ? &clipRect_ : nullptr); }

// Rasterises a white shape into a new texture with SDL's own mesh drawing, so cached shapes match
// the mesh path pixel for pixel but for the rounding of the tint. Blending is off while drawing:
// the texture keeps the mesh's coverage as straight alpha over white.
SDL_Texture* SdlRenderer::makeShapeTexture(ShapeKey::Kind kind, const RectF& shape, float radius, float thickness,
                                           int w, int h) {
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!tex) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, tex) != 0) {
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 0);
    SDL_RenderClear(renderer_);
    buildMesh(kind, shape, radius, thickness, Color{1, 1, 1, 1});
    const auto& v = mesh_.vertices();
    const auto& i = mesh_.indices();
    if (!i.empty())
        SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), i.data(), static_cast<int>(i.size()));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, previous);
    applyClip();  // switching targets resets the clip on some renderers
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);  // stretched middle runs repeat exact pixels
    return tex;
}

// True when an upright rectangle cannot touch the output or the clip, so drawing it can be skipped.
bool SdlRenderer::offOutput(const SDL_FRect& r) const {
    if (!inFrame_) return false;
    float left = 0, top = 0, right = static_cast<float>(outW_), bottom = static_cast<float>(outH_);
    if (clipOn_) {
        left = std::max(left, static_cast<float>(clipRect_.x));
        top = std::max(top, static_cast<float>(clipRect_.y));
        right = std::min(right, static_cast<float>(clipRect_.x + clipRect_.w));
        bottom = std::min(bottom, static_cast<float>(clipRect_.y + clipRect_.h));
    }
    // A pixel of slack on each side: renderers round the rectangle's edges in their own ways.
    return r.x + r.w < left - 1 || r.x > right + 1 || r.y + r.h < top - 1 || r.y > bottom + 1;
}

SDL_Texture* SdlRenderer::scaledSprite(TextureId id, SDL_Texture* sprite, int w, int h) {
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (w > maxTextureSide_ || h > maxTextureSide_ || bytes > shapes_.budget() / 4) return nullptr;
    const ShapeKey key{ShapeKey::Kind::ScaledSprite, static_cast<std::int32_t>(id), 0, w, h, 0, 0};
    if (SDL_Texture* found = shapes_.find(key)) return found;
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!tex) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, tex) != 0) {
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    // Straight copy of the resampled pixels, alpha included; tint and blending happen when drawn.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(sprite, &mode);
    SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(sprite, 255, 255, 255);
    SDL_SetTextureAlphaMod(sprite, 255);
    SDL_RenderCopy(renderer_, sprite, nullptr, nullptr);
    SDL_SetTextureBlendMode(sprite, mode);
    SDL_SetRenderTarget(renderer_, previous);
    applyClip();
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    shapes_.insert(key, tex, w, h);
    return tex;
}

void SdlRenderer::drawShape(ShapeKey::Kind kind, const RectF& rect, float radius, float thickness, Color color) {
    if (clipEmpty_) return;
    const bool finite = std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.w) && std::isfinite(rect.h);
    const bool cacheable = shapeTextures_ && finite && std::abs(rect.x) < kMaxCoordinate &&
                           std::abs(rect.y) < kMaxCoordinate && rect.w < kMaxCoordinate && rect.h < kMaxCoordinate;
    if (!cacheable) {
        buildMesh(kind, rect, radius, thickness, color);
        drawMesh();
        return;
    }
    const double x = snap(rect.x), y = snap(rect.y), w = snap(rect.w), h = snap(rect.h);
    if (!(w > 0) || !(h > 0) || !(color.a > 0)) return;
    const bool stroke = kind == ShapeKey::Kind::Stroke;
    if (stroke && !(thickness > 0 && std::isfinite(thickness))) return;
    const double half = std::min(w, h) / 2;
    const double r = kind == ShapeKey::Kind::Ellipse ? 0 : std::clamp(std::isfinite(radius) ? snap(radius) : 0.0, 0.0, half);
    const double t = stroke ? std::min(snap(thickness), half) : 0.0;
    if (stroke && !(t > 0)) return;
    // Past the margin from every side the shape is uniform: solid inside a fill, empty inside an outline.
    // One pixel more than the geometry needs: SDL's software renderer truncates mesh vertices to
    // whole pixels, which can move an edge up to a pixel inward.
    const double edgeBand = (stroke ? t + 0.5 : 0.5) + 1.0;
    const double margin = std::max(r + 1.0, edgeBand);
    const bool compress = kind != ShapeKey::Kind::Ellipse;
    const AxisLayout ax(x, w, margin, edgeBand, compress), ay(y, h, margin, edgeBand, compress);

    // Shapes wholly outside the output or the clip draw nothing; they are not rasterised either.
    int left = 0, top = 0, right = outW_, bottom = outH_;
    if (clipOn_) {
        left = std::max(left, clipRect_.x);
        top = std::max(top, clipRect_.y);
        right = std::min(right, clipRect_.x + clipRect_.w);
        bottom = std::min(bottom, clipRect_.y + clipRect_.h);
    }
    if (inFrame_ && (ax.end() <= left || ax.first >= right || ay.end() <= top || ay.first >= bottom)) return;

    const std::size_t bytes = static_cast<std::size_t>(ax.texLen) * static_cast<std::size_t>(ay.texLen) * 4;
    if (ax.texLen > maxTextureSide_ || ay.texLen > maxTextureSide_ || bytes > shapes_.budget()) {
        buildMesh(kind, rect, radius, thickness, color);
        drawMesh();
        return;
    }
    const ShapeKey key{kind, keyUnits(ax.offset), keyUnits(ay.offset), keyUnits(ax.shapeLen), keyUnits(ay.shapeLen),
                       keyUnits(r), keyUnits(t)};
    SDL_Texture* tex = shapes_.find(key);
    if (!tex) {
        const RectF shape{static_cast<float>(ax.offset), static_cast<float>(ay.offset), static_cast<float>(ax.shapeLen),
                          static_cast<float>(ay.shapeLen)};
        tex = makeShapeTexture(kind, shape, static_cast<float>(r), static_cast<float>(t), ax.texLen, ay.texLen);
        if (!tex) {
            platform::log().error(std::string("Cannot cache shape textures, drawing meshes: ") + SDL_GetError());
            shapeTextures_ = false;
            buildMesh(kind, rect, radius, thickness, color);
            drawMesh();
            return;
        }
        shapes_.insert(key, tex, ax.texLen, ay.texLen);
    }
    const Uint8 cr = channel(color.r), cg = channel(color.g), cb = channel(color.b), ca = channel(color.a);
    SDL_SetTextureColorMod(tex, cr, cg, cb);
    SDL_SetTextureAlphaMod(tex, ca);
    for (int j = 0; j < ay.count; ++j) {
        const Span& sy = ay.spans[j];
        for (int i = 0; i < ax.count; ++i) {
            const Span& sx = ax.spans[i];
            const SDL_Rect dst{sx.dst, sy.dst, sx.dstLen, sy.dstLen};
            const bool uniform = (sx.role == Span::Role::Middle && sy.role != Span::Role::Edge) ||
                                 (sy.role == Span::Role::Middle && sx.role != Span::Role::Edge);
            if (uniform) {
                if (stroke) continue;  // the hollow of an outline
                // The solid middle of a fill: a plain rectangle fill is far cheaper than a blit, and an
                // opaque one needs no blending (the software renderer then fills rows like memset).
                SDL_SetRenderDrawColor(renderer_, cr, cg, cb, ca);
                if (ca == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_RenderFillRect(renderer_, &dst);
                if (ca == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                continue;
            }
            SDL_Rect src{sx.src, sy.src, sx.srcLen, sy.srcLen};
            SDL_Rect out = dst;
            // The software renderer clips a stretched copy by rescaling its source, which can move
            // the sampled texel; clipped here instead (a stretched span is one texel wide, a 1:1 span
            // is cut alike), a shape's pixels do not depend on the clip: a partial redraw matches.
            if (softwareScaling_ && clipOn_ && !clipTo(sx.srcLen == sx.dstLen, sy.srcLen == sy.dstLen, left, top,
                                                       right, bottom, src, out))
                continue;
            SDL_RenderCopy(renderer_, tex, &src, &out);
        }
    }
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
        // Only a regular file is opened: a FIFO would block the main thread.
        if (SDL_Texture* tex = platform::isRegularFile(path) ? IMG_LoadTexture(renderer_, path.c_str()) : nullptr) {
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
    const SDL_FRect r{dst.x, dst.y, dst.w, dst.h};
    const double angle = std::isfinite(rotationDegrees) ? rotationDegrees : 0.0;
    if (angle == 0.0 && offOutput(r)) return;
    // A software renderer resamples a scaled texture through a scratch image on every copy; a copy
    // resampled once to the drawn size is then blitted 1:1 (SDL truncates the rectangle the same way).
    // A 1:1 copy is also cut by the clip exactly, so its pixels do not depend on the clip.
    if (softwareScaling_ && angle == 0.0 && shapeTextures_ && std::abs(r.x) < kMaxCoordinate &&
        std::abs(r.y) < kMaxCoordinate && r.w < kMaxCoordinate && r.h < kMaxCoordinate) {
        const int w = static_cast<int>(r.w), h = static_cast<int>(r.h);
        if (w > 0 && h > 0 && (w != it->second.w || h != it->second.h)) {
            if (SDL_Texture* scaled = scaledSprite(texture, tex, w, h)) {
                SDL_SetTextureColorMod(scaled, channel(tint.r), channel(tint.g), channel(tint.b));
                SDL_SetTextureAlphaMod(scaled, channel(tint.a));
                const SDL_Rect d{static_cast<int>(r.x), static_cast<int>(r.y), w, h};
                SDL_RenderCopy(renderer_, scaled, nullptr, &d);
                return;
            }
        }
    }
    SDL_SetTextureColorMod(tex, channel(tint.r), channel(tint.g), channel(tint.b));
    SDL_SetTextureAlphaMod(tex, channel(tint.a));
    // The rotating copy costs more (the software renderer goes through a rotation path); most draws are upright.
    if (angle == 0.0)
        SDL_RenderCopyF(renderer_, tex, nullptr, &r);
    else
        SDL_RenderCopyExF(renderer_, tex, nullptr, &r, angle, nullptr, SDL_FLIP_NONE);
}

TTF_Font* SdlRenderer::font(float pixelSize, bool bold) {
    const int size = pixelSizeOf(pixelSize);
    const auto key = std::make_pair(size, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string path = config_.fontDir + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
    TTF_Font* f = platform::isRegularFile(path) ? TTF_OpenFont(path.c_str(), size) : nullptr;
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
        clipOn_ = false;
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
    clipOn_ = true;
    const float lim = 1 << 24;
    const SDL_Rect r{static_cast<int>(std::clamp(x0, -lim, lim)), static_cast<int>(std::clamp(y0, -lim, lim)),
                     static_cast<int>(std::clamp(x1 - x0, 1.0f, lim)), static_cast<int>(std::clamp(y1 - y0, 1.0f, lim))};
    clipRect_ = r;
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
    std::string error;
    const bool ok = writePngFile(surface, path, error);
    if (!ok) platform::log().error("Screenshot failed: cannot write " + path + " (" + error + ")");
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace platform::sdl
