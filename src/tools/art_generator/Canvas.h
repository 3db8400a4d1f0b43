// RGBA image with premultiplied float pixels, anti-aliased shape filling and PNG export.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Geometry.h"

namespace art {

// Straight (not premultiplied) colour, each channel 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with the given opacity.
Color rgb(uint32_t hex, float alpha = 1.0f);
// Linear blend of two colours, alpha included.
Color mix(Color a, Color b, float t);
// Moves the colour towards white (amount > 0) or black (amount < 0); alpha unchanged.
Color shade(Color c, float amount);
Color withAlpha(Color c, float alpha);

// Distance function of a shape in pixel coordinates (pixel centres at +0.5).
using Shape = std::function<float(Vec2)>;
// Colour of the fill at a point; its alpha multiplies the edge coverage.
using Paint = std::function<Color(Vec2)>;

// A drawing surface. Pixels are premultiplied so that compositing and
// downscaling are plain weighted sums.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }

    // Composites `paint` over the canvas where `shape` is inside. The edge is
    // blurred over `feather` pixels (1 gives a crisp anti-aliased edge, more a soft one).
    void fill(const Shape& shape, const Paint& paint, float feather = 1.0f);
    void fill(const Shape& shape, Color color, float feather = 1.0f);

    // Composites `src` scaled (area average) into the square or rectangle at
    // (x, y) of size (w, h) in this canvas.
    void draw(const Canvas& src, int x, int y, int w, int h);

    // Straight 8-bit RGBA rows, top first. Fully transparent pixels take the colour of
    // their nearest visible neighbour so that filtered scaling shows no dark fringe.
    std::vector<uint8_t> toRgba8() const;

    // Premultiplied pixel (r, g, b, a) at x, y.
    const float* pixel(int x, int y) const { return &px_[(static_cast<size_t>(y) * w_ + x) * 4]; }

private:
    void blend(size_t index, Color c, float coverage);
    Canvas downscaled(int w, int h) const;

    int w_;
    int h_;
    std::vector<float> px_;
};

// Writes `canvas` as an 8-bit RGBA PNG; false with `error` set on failure.
bool writePng(const Canvas& canvas, const std::string& path, std::string& error);

}  // namespace art
