// Image drawing: tinted sprites (optionally aspect-fitted) and plain, rounded or elliptic plates.
#include "engine/Image.h"

#include <algorithm>

#include "engine/View.h"
#include "platform/Renderer.h"

namespace engine {

// Setters store the look of the image and request a redraw, mostly only on a real change, while
// draw picks one of two paths: a named sprite is drawn as a texture, otherwise a plate and its
// outline. Changing the name resets the cached texture, which the next draw that needs it loads.
void Image::setSprite(std::string name) {
    if (name == sprite_) return;
    sprite_ = std::move(name);
    texture_ = 0;
    textureLoaded_ = false;
    requestRedraw();
}

void Image::setPreserveAspect(bool on) {
    if (preserveAspect_ == on) return;
    preserveAspect_ = on;
    requestRedraw();
}

void Image::setPlateShape(PlateShape s) {
    if (plateShape_ == s) return;
    plateShape_ = s;
    requestRedraw();
}

void Image::setCornerRadius(float radius) {
    radius = std::max(0.0f, radius);
    // An equal radius is not enough to stop here, since the call must also turn a Rect or Ellipse
    // plate into a RoundedRect.
    if (cornerRadius_ == radius && plateShape_ == PlateShape::RoundedRect) return;
    cornerRadius_ = radius;
    plateShape_ = PlateShape::RoundedRect;
    requestRedraw();
}

void Image::setOutline(float thickness, Color color) {
    outlineThickness_ = std::max(0.0f, thickness);
    outlineColor_ = color;
    requestRedraw();
}

void Image::draw(DrawContext& ctx) {
    Rect rect = view().rect().screenRect();
    if (rect.w <= 0 || rect.h <= 0) return;
    Color c = finalColor(ctx);
    float unit = view().rect().screenScale().x;
    if (!sprite_.empty()) {
        if (!textureLoaded_) {
            texture_ = ctx.renderer.loadSprite(sprite_);
            // Set even when the load gave no texture, so a missing sprite is not requested again
            // on every draw.
            textureLoaded_ = true;
        }
        if (!texture_ || c.a <= 0) return;  // a missing sprite was logged by the renderer
        Rect dst = rect;
        if (preserveAspect_) {
            platform::TextureSize ts = ctx.renderer.textureSize(texture_);
            if (ts.w > 0 && ts.h > 0) {
                // The smaller ratio makes both sides fit. A 100 by 50 texture in a 200 by 200
                // rectangle gets min(2, 4) = 2, so it is drawn 200 by 100, starting 50 below the
                // rectangle's y.
                float s = std::min(rect.w / static_cast<float>(ts.w), rect.h / static_cast<float>(ts.h));
                dst.w = static_cast<float>(ts.w) * s;
                dst.h = static_cast<float>(ts.h) * s;
                dst.x = rect.x + (rect.w - dst.w) * 0.5f;
                dst.y = rect.y + (rect.h - dst.h) * 0.5f;
            }
        }
        ctx.renderer.drawTexture(texture_, dst, c);
        return;
    }
    float radius = plateShape_ == PlateShape::RoundedRect ? cornerRadius_ * unit : 0.0f;
    if (c.a > 0) {
        if (plateShape_ == PlateShape::Ellipse) ctx.renderer.fillEllipse(rect, c);
        else ctx.renderer.fillRoundedRect(rect, radius, c);
    }
    if (outlineThickness_ > 0) {
        Color o = outlineColor_;
        // The outline fades with the groups and the tint but ignores the plate's own alpha, so a
        // fully transparent plate can still show its outline.
        o.a *= ctx.groupAlpha * tint().a;
        if (o.a > 0) ctx.renderer.strokeRoundedRect(rect, radius, outlineThickness_ * unit, o);
    }
}

}  // namespace engine
