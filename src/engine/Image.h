// Images: a sprite by name (tinted), or a plain, rounded or elliptic plate where no sprite is set.
#pragma once

#include <string>

#include "engine/Graphic.h"
#include "platform/Renderer.h"

namespace engine {

// Shape drawn when the image has no sprite.
enum class PlateShape { Rect, RoundedRect, Ellipse };

// Draws its sprite stretched over the view's rectangle (or fitted, with preserveAspect), tinted by
// its colour; without a sprite it fills a plate of its colour. The sprite's texture is loaded once
// per name change (the renderer logs a missing sprite once; a missing sprite draws nothing).
class Image : public Graphic {
public:
    // Sprite name (assets/sprites/<name>.png); "" for none.
    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string name);
    // Keep the sprite's aspect ratio, centred in the rectangle (default false).
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on);
    // Plate drawn without a sprite (default Rect).
    PlateShape plateShape() const { return plateShape_; }
    void setPlateShape(PlateShape s);
    // Corner radius of a RoundedRect plate in own units (default 0).
    float cornerRadius() const { return cornerRadius_; }
    // Sets a rounded plate of the radius (shape RoundedRect).
    void setCornerRadius(float radius);
    // Optional outline of the plate: thickness in own units (0: none) and colour.
    void setOutline(float thickness, Color color);

    void draw(DrawContext& ctx) override;

private:
    std::string sprite_;
    platform::TextureId texture_ = 0;
    bool textureLoaded_ = false;
    bool preserveAspect_ = false;
    PlateShape plateShape_ = PlateShape::Rect;
    float cornerRadius_ = 0;
    float outlineThickness_ = 0;
    Color outlineColor_{0, 0, 0, 1};
};

}  // namespace engine
