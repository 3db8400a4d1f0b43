// Drawings made of vector layers (rounded boxes, circles, ellipses with flat or gradient paint),
// drawn into a Canvas and written as SVG from the same description.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace art {

// One colour of a gradient at `offset` (0..1 along it).
struct GradientStop {
    float offset = 0;
    Color color;
};

// How a layer is coloured: one colour, a linear gradient from `from` (offset 0) to `to` (offset
// 1), or a radial one from `from` (offset 0) out to `radius` (offset 1). Beyond the ends the end
// colours hold, as SVG's "pad" spread does.
struct VectorPaint {
    enum class Kind { FLAT, LINEAR, RADIAL } kind = Kind::FLAT;
    Vec2 from;
    Vec2 to;
    float radius = 0;
    std::vector<GradientStop> stops;  // FLAT: the first stop's colour
};

// One filled shape. `soft` > 0 blurs its edge over about that many pixels (a shadow); the SVG
// gives it as a Gaussian blur of about the same slope.
struct VectorLayer {
    enum class Shape { ROUND_BOX, CIRCLE, ELLIPSE } shape = Shape::CIRCLE;
    Vec2 centre;
    Vec2 half;           // ROUND_BOX: half extents; ELLIPSE: the two radii
    float radius = 0;    // ROUND_BOX: corner radius; CIRCLE: radius
    float angle = 0;     // ELLIPSE: turn in radians (clockwise on screen)
    VectorPaint paint;
    float soft = 0;
};

// A square drawing of `size` x `size` units, layers painted in order.
struct VectorDrawing {
    int size = 512;
    std::vector<VectorLayer> layers;
};

// The layer's paint as a flat colour, a linear or a radial gradient.
VectorPaint flatPaint(Color color);
VectorPaint linearPaint(Vec2 from, Vec2 to, std::vector<GradientStop> stops);
VectorPaint radialPaint(Vec2 centre, float radius, std::vector<GradientStop> stops);

// The drawing at `pixels` x `pixels`: painted at its own size and scaled down by area average
// (or painted at the larger size when that is bigger).
Canvas rasterize(const VectorDrawing& drawing, int pixels);

// The drawing as a standalone SVG document (viewBox of its size, gradients in user space).
std::string toSvg(const VectorDrawing& drawing);

// The game's icon: four glossy pins in a 2 x 2 block on an indigo rounded square.
VectorDrawing appIconDrawing();

}  // namespace art
