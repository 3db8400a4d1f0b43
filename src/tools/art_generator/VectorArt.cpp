// Vector layers painted into a Canvas and written as SVG; the game's icon drawn with them.
#include "VectorArt.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace art {

namespace {

// Direction the light comes from: the upper left (the pin sprites' own light).
const Vec2 kLight{-0.54f, -0.84f};

// Returns the signed distance from p to the layer's outline, in drawing units. Each shape reads
// its own fields: a circle ignores half and angle, an ellipse ignores radius, and a rounded box
// ignores angle.
float sdfOf(const VectorLayer& layer, Vec2 p) {
    switch (layer.shape) {
        case VectorLayer::Shape::ROUND_BOX: return sdRoundBox(p, layer.centre, layer.half, layer.radius);
        case VectorLayer::Shape::CIRCLE: return sdCircle(p, layer.centre, layer.radius);
        case VectorLayer::Shape::ELLIPSE: return sdEllipse(p, layer.centre, layer.half.x, layer.half.y, layer.angle);
    }
    // Reached only by a value outside the enum; a positive distance counts as outside the shape.
    return 1.0f;
}

// Colour of the stops at t, interpolated as SVG renderers do (straight colour, clamped ends).
Color colourAt(const std::vector<GradientStop>& stops, float t) {
    if (stops.empty()) return {};
    if (t <= stops.front().offset) return stops.front().color;
    // Takes the first stop at or past t, so stops must be in ascending offset order. With the
    // pin's edge stops 0.65, 0.83 and 1, t = 0.74 lies halfway through the first span, so alpha 0
    // to 0.11 gives 0.055.
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].offset) {
            const float span = stops[i].offset - stops[i - 1].offset;
            return mix(stops[i - 1].color, stops[i].color, span > 0 ? (t - stops[i - 1].offset) / span : 1.0f);
        }
    }
    return stops.back().color;
}

// Turns the point into a position along the gradient and lets colourAt pick the colour. p must be
// in drawing units, like the paint's own points.
Color paintAt(const VectorPaint& paint, Vec2 p) {
    switch (paint.kind) {
        case VectorPaint::Kind::FLAT: return paint.stops.empty() ? Color{} : paint.stops.front().color;
        case VectorPaint::Kind::LINEAR: {
            const Vec2 d = paint.to - paint.from;
            const float len2 = dot(d, d);
            // Projects p onto the from-to axis, so colour is constant across it. For an axis from
            // (0,0) to (0,18), a point at y = 9 gives 162 / 324 = 0.5. The length test avoids
            // dividing by zero.
            return colourAt(paint.stops, len2 > 0 ? dot(p - paint.from, d) / len2 : 0.0f);
        }
        case VectorPaint::Kind::RADIAL:
            return colourAt(paint.stops, paint.radius > 0 ? length(p - paint.from) / paint.radius : 0.0f);
    }
    return {};
}

// Clamps and rounds each channel to two hex digits, so 0.5 becomes 127.5 and then 80. Alpha is
// dropped here; toSvg writes it as a separate opacity attribute.
std::string hex(Color c) {
    auto byte = [](float v) { return static_cast<int>(std::lround(clamp01(v) * 255.0f)); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return text;
}

// Prints two decimals and strips trailing zeros to keep the SVG short: 605.50 becomes 605.5.
// Differences below 0.01 are lost, which matters for gradient offsets and opacities.
std::string num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    // The point has stopped the zero stripping, so 10.00 ends as 10 and not as 1.
    if (s.back() == '.') s.pop_back();
    // Small negatives such as -0.001 print as -0.00 and would otherwise end up as -0.
    return s == "-0" ? "0" : s;
}

}  // namespace

// The colour goes in the first stop because paintAt and toSvg read a flat paint from there.
VectorPaint flatPaint(Color color) { return {VectorPaint::Kind::FLAT, {}, {}, 0, {{0, color}}}; }

VectorPaint linearPaint(Vec2 from, Vec2 to, std::vector<GradientStop> stops) {
    return {VectorPaint::Kind::LINEAR, from, to, 0, std::move(stops)};
}

// The centre is stored in the paint's from point; the to point stays at its default and is not
// read for radial paint.
VectorPaint radialPaint(Vec2 centre, float radius, std::vector<GradientStop> stops) {
    return {VectorPaint::Kind::RADIAL, centre, {}, radius, std::move(stops)};
}

Canvas rasterize(const VectorDrawing& drawing, int pixels) {
    // Never paints below the drawing's own size: a 16 px icon is painted at 512 and then reduced,
    // while 1024 px would be painted directly at scale 2. The drawing's size must be above zero,
    // as the next step divides by it.
    const int painted = std::max(drawing.size, pixels);
    const float scale = static_cast<float>(painted) / static_cast<float>(drawing.size);
    Canvas full(painted, painted);
    for (const VectorLayer& layer : drawing.layers) {
        // Canvas points are divided by the scale to reach drawing units, and the distance is
        // multiplied back so that edge widths count in canvas pixels. At scale 2, a point 3 units
        // outside the shape is 6 pixels outside. A layer without softness gets a one-pixel edge.
        full.fill([&](Vec2 p) { return sdfOf(layer, p * (1.0f / scale)) * scale; },
                  [&](Vec2 p) { return paintAt(layer.paint, p * (1.0f / scale)); },
                  layer.soft > 0 ? layer.soft * scale : 1.0f);
    }
    if (painted == pixels) return full;
    Canvas out(pixels, pixels);
    out.draw(full, 0, 0, pixels, pixels);
    return out;
}

// Walks the layers once and fills two buffers, since the gradients and filters go in the defs
// block ahead of the shapes. Shapes keep the layer order, because SVG paints later elements on
// top.
std::string toSvg(const VectorDrawing& drawing) {
    std::ostringstream defs;
    std::ostringstream body;
    int id = 0;
    for (const VectorLayer& layer : drawing.layers) {
        // Counts every layer, even those that need no definition, so ids stay unique: a third
        // layer with both a gradient and a blur uses g3 and b3.
        ++id;
        std::string fill;
        std::string opacity;
        const VectorPaint& paint = layer.paint;
        if (paint.kind == VectorPaint::Kind::FLAT) {
            const Color c = paint.stops.empty() ? Color{} : paint.stops.front().color;
            fill = hex(c);
            if (c.a < 1.0f) opacity = std::string(" fill-opacity=\"").append(num(c.a)).append("\"");
        } else {
            const std::string name = std::string(1, 'g').append(std::to_string(id));
            if (paint.kind == VectorPaint::Kind::LINEAR) {
                // User space units let the gradient use the drawing's coordinates; the SVG default
                // would read them as fractions of the shape's bounding box.
                defs << "    <linearGradient id=\"" << name << "\" gradientUnits=\"userSpaceOnUse\" x1=\""
                     << num(paint.from.x) << "\" y1=\"" << num(paint.from.y) << "\" x2=\"" << num(paint.to.x)
                     << "\" y2=\"" << num(paint.to.y) << "\">\n";
            } else {
                defs << "    <radialGradient id=\"" << name << "\" gradientUnits=\"userSpaceOnUse\" cx=\""
                     << num(paint.from.x) << "\" cy=\"" << num(paint.from.y) << "\" r=\"" << num(paint.radius)
                     << "\">\n";
            }
            for (const GradientStop& stop : paint.stops) {
                defs << "      <stop offset=\"" << num(stop.offset) << "\" stop-color=\"" << hex(stop.color) << "\"";
                if (stop.color.a < 1.0f) defs << " stop-opacity=\"" << num(stop.color.a) << "\"";
                defs << "/>\n";
            }
            defs << (paint.kind == VectorPaint::Kind::LINEAR ? "    </linearGradient>\n" : "    </radialGradient>\n");
            fill = std::string("url(#").append(name).append(")");
        }
        std::string filter;
        if (layer.soft > 0) {
            // A smoothstep edge over w pixels has the slope of a Gaussian of deviation 0.266 w.
            const std::string name = std::string(1, 'b').append(std::to_string(id));
            // The region reaches 20% past the shape's box on each side to leave room for the blur.
            // For a pin shadow of radius 62.08 that is about 24.8 units, against a deviation of
            // about 2.38.
            defs << "    <filter id=\"" << name << "\" x=\"-20%\" y=\"-20%\" width=\"140%\" height=\"140%\">\n"
                 << "      <feGaussianBlur stdDeviation=\"" << num(0.266f * layer.soft) << "\"/>\n"
                 << "    </filter>\n";
            filter = std::string(" filter=\"url(#").append(name).append(")\"");
        }
        const std::string paintAttrs = std::string(" fill=\"").append(fill).append("\"").append(opacity).append(filter);
        switch (layer.shape) {
            case VectorLayer::Shape::ROUND_BOX:
                // SVG wants the top left corner and full size, while the layer holds centre and
                // half extents: centre 256 with half 256 gives x = 0 and width 512.
                body << "  <rect x=\"" << num(layer.centre.x - layer.half.x) << "\" y=\""
                     << num(layer.centre.y - layer.half.y) << "\" width=\"" << num(2 * layer.half.x)
                     << "\" height=\"" << num(2 * layer.half.y) << "\" rx=\"" << num(layer.radius) << "\""
                     << paintAttrs << "/>\n";
                break;
            case VectorLayer::Shape::CIRCLE:
                body << "  <circle cx=\"" << num(layer.centre.x) << "\" cy=\"" << num(layer.centre.y) << "\" r=\""
                     << num(layer.radius) << "\"" << paintAttrs << "/>\n";
                break;
            case VectorLayer::Shape::ELLIPSE:
                // SVG turns in degrees, so -0.55 radians is written as -31.51. Naming the centre
                // as pivot keeps the ellipse in place; the default pivot is the origin.
                body << "  <ellipse cx=\"" << num(layer.centre.x) << "\" cy=\"" << num(layer.centre.y)
                     << "\" rx=\"" << num(layer.half.x) << "\" ry=\"" << num(layer.half.y) << "\" transform=\"rotate("
                     << num(layer.angle * 180.0f / 3.14159265f) << " " << num(layer.centre.x) << " "
                     << num(layer.centre.y) << ")\"" << paintAttrs << "/>\n";
                break;
        }
    }
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << drawing.size << "\" height=\"" << drawing.size
        << "\" viewBox=\"0 0 " << drawing.size << " " << drawing.size << "\">\n"
        << "  <defs>\n"
        << defs.str() << "  </defs>\n"
        << body.str() << "</svg>\n";
    return svg.str();
}

namespace {

// A glossy pin seen from above, as vector layers: shadow, rim, lit dome, darker dome edge, gloss.
void addPin(std::vector<VectorLayer>& out, Vec2 c, float r, Color base) {
    using Shape = VectorLayer::Shape;
    // Layers are pushed from the bottom up, so their order matters. With r = 64 the shadow sits
    // 4.48 lower with radius 62.08, and so shows 2.56 units below the rim, before softening.
    out.push_back({Shape::CIRCLE, c + Vec2{0, 0.07f * r}, {}, 0.97f * r, 0, flatPaint(rgb(0x000000, 0.45f)), 0.14f * r});
    out.push_back({Shape::CIRCLE, c, {}, r, 0,
                   linearPaint(c - Vec2{0, r}, c + Vec2{0, r}, {{0, shade(base, -0.35f)}, {1, shade(base, -0.60f)}}), 0});
    // The dome is smaller than the rim disc, which leaves a ring of 0.16 r visible: 10.24 units
    // for r = 64.
    const float top = 0.84f * r;
    // kLight points towards the light, so the gradient starts dark at the lower right and ends
    // bright at the upper left. Its length is close to 1, which puts both ends about on the dome's
    // edge.
    out.push_back({Shape::CIRCLE, c, {}, top, 0,
                   linearPaint(c - kLight * top, c + kLight * top,
                               {{0, shade(base, -0.30f)}, {0.5f, base}, {1, shade(base, 0.38f)}}),
                   0});
    // Darkens only the outer 35% of the dome, fading from fully transparent black so that the
    // middle keeps its colour.
    out.push_back({Shape::CIRCLE, c, {}, top, 0,
                   radialPaint(c, top, {{0.65f, rgb(0x000000, 0.0f)}, {0.83f, rgb(0x000000, 0.11f)},
                                        {1, rgb(0x000000, 0.22f)}}),
                   0});
    const Vec2 hc = c + Vec2{-0.20f * top, -0.34f * top};
    const float ry = 0.30f * top;
    out.push_back({Shape::ELLIPSE, hc, {0.50f * top, ry}, 0, -0.55f,
                   linearPaint(hc - Vec2{0, ry}, hc + Vec2{0, 1.2f * ry},
                               {{0, rgb(0xFFFFFF, 0.60f)}, {0.5f, rgb(0xFFFFFF, 0.15f)}, {1, rgb(0xFFFFFF, 0.0f)}}),
                   0.10f * r});
    out.push_back({Shape::CIRCLE, c + Vec2{-0.36f * top, -0.44f * top}, {}, 0.085f * top, 0,
                   flatPaint(rgb(0xFFFFFF, 0.85f)), 0.06f * r});
}

}  // namespace

VectorDrawing appIconDrawing() {
    using Shape = VectorLayer::Shape;
    VectorDrawing d;
    d.size = 512;
    const Vec2 mid{256, 256};
    // The tile, lighter at the upper left, with a sheen along its top edge.
    d.layers.push_back({Shape::ROUND_BOX, mid, {256, 256}, 112, 0,
                        linearPaint({0, 0}, {181.65f, 605.5f}, {{0, rgb(0x4A4FC8)}, {1, rgb(0x1B1B5E)}}), 0});
    // Reuses the tile's box so the sheen follows the rounded corners; it fades out within the top
    // 18 units.
    d.layers.push_back({Shape::ROUND_BOX, mid, {256, 256}, 112, 0,
                        linearPaint({0, 0}, {0, 18}, {{0, rgb(0xFFFFFF, 0.25f)}, {1, rgb(0xFFFFFF, 0.0f)}}), 0});
    // The recessed board the pins sit in.
    d.layers.push_back({Shape::ROUND_BOX, mid, {176, 176}, 60, 0, flatPaint(rgb(0x0B0C30, 0.45f)), 0});
    // Centres lie 70 units either side of 256. With radius 64 this leaves 12 units between
    // neighbouring pins and 42 between a pin and the board's edge, so change centres and radius
    // together.
    addPin(d.layers, {186, 186}, 64, rgb(0xFF0000));
    addPin(d.layers, {326, 186}, 64, rgb(0xFFFF00));
    addPin(d.layers, {186, 326}, 64, rgb(0x87CEFA));
    addPin(d.layers, {326, 326}, 64, rgb(0x008000));
    return d;
}

}  // namespace art
