// Canvas compositing, area downscaling, transparent-edge colour bleeding and PNG writing.
#include "Canvas.h"

#include <png.h>

#include <cmath>
#include <cstdio>

namespace art {

// Expects 0xRRGGBB; bits above the lowest 24 are ignored, so opacity comes only from alpha. The
// result is not multiplied by alpha, as blend() does that later.
Color rgb(uint32_t hex, float alpha) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, alpha};
}

Color mix(Color a, Color b, float t) {
    return {art::mix(a.r, b.r, t), art::mix(a.g, b.g, t), art::mix(a.b, b.b, t), art::mix(a.a, b.a, t)};
}

// Positive amounts move towards white, negative ones towards black, and alpha is kept. A channel
// of 0.4 becomes 0.55 with 0.25 and 0.3 with -0.25; amounts beyond 1 either way act as 1.
Color shade(Color c, float amount) {
    const float target = amount > 0 ? 1.0f : 0.0f;
    const float t = clamp01(std::abs(amount));
    return {art::mix(c.r, target, t), art::mix(c.g, target, t), art::mix(c.b, target, t), c.a};
}

Color withAlpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// Four floats per pixel, row by row, all zero and so fully transparent. The stored colours are
// premultiplied by alpha, which blend(), draw() and toRgba8() all depend on.
Canvas::Canvas(int width, int height)
    : w_(width), h_(height), px_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0.0f) {}

// Source-over compositing: takes a straight colour and stores it premultiplied. Half-transparent
// white on an empty pixel stores 0.5 in all four channels; a second coat gives 0.5 + 0.5 * 0.5 =
// 0.75.
void Canvas::blend(size_t index, Color c, float coverage) {
    const float a = clamp01(c.a * coverage);
    if (a <= 0.0f) return;
    float* p = &px_[index * 4];
    const float keep = 1.0f - a;
    p[0] = c.r * a + p[0] * keep;
    p[1] = c.g * a + p[1] * keep;
    p[2] = c.b * a + p[2] * keep;
    p[3] = a + p[3] * keep;
}

// Evaluates the shape at the centre of each pixel of the canvas; negative distances are inside.
// The paint is asked only for pixels that pass the distance test.
void Canvas::fill(const Shape& shape, const Paint& paint, float feather) {
    // The lower limit keeps the division by f below finite for a feather of 0, which then gives a
    // practically hard edge.
    const float f = std::max(feather, 1e-3f);
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            const float d = shape(p);
            // The ramp straddles the edge, half outside and half inside. A feather of 10 starts 5
            // px outside, reaches half coverage on the edge and full coverage 5 px inside.
            if (d >= f * 0.5f) continue;
            // Linear ramp over one pixel is the exact coverage of a straight edge
            // crossing the pixel; wider feathers use a smooth ramp for soft shadows.
            const float coverage = f <= 1.0f ? clamp01(0.5f - d / f) : smoothstep(f * 0.5f, -f * 0.5f, d);
            blend(static_cast<size_t>(y) * w_ + x, paint(p), coverage);
        }
    }
}

void Canvas::fill(const Shape& shape, Color color, float feather) {
    fill(shape, [color](Vec2) { return color; }, feather);
}

// Both sizes must be positive, since they are divisors. Averaging premultiplied values keeps
// transparent pixels from tinting the result. Going from 3 to 2 pixels, sx is 1.5, so the first
// target pixel takes all of source pixel 0 and half of pixel 1.
Canvas Canvas::downscaled(int w, int h) const {
    Canvas out(w, h);
    const float sx = static_cast<float>(w_) / static_cast<float>(w);
    const float sy = static_cast<float>(h_) / static_cast<float>(h);
    for (int y = 0; y < h; ++y) {
        const float y0 = static_cast<float>(y) * sy;
        const float y1 = y0 + sy;
        for (int x = 0; x < w; ++x) {
            const float x0 = static_cast<float>(x) * sx;
            const float x1 = x0 + sx;
            float acc[4] = {0, 0, 0, 0};
            float weight = 0;
            // Area average: each source pixel counts by how much of it the target covers.
            for (int iy = static_cast<int>(y0); iy < std::min(h_, static_cast<int>(std::ceil(y1))); ++iy) {
                // Length of the overlap between this source row and the target pixel's span; wx is
                // the same across, and their product is the shared area.
                const float wy = std::min(y1, static_cast<float>(iy + 1)) - std::max(y0, static_cast<float>(iy));
                for (int ix = static_cast<int>(x0); ix < std::min(w_, static_cast<int>(std::ceil(x1))); ++ix) {
                    const float wx =
                        std::min(x1, static_cast<float>(ix + 1)) - std::max(x0, static_cast<float>(ix));
                    const float wgt = wx * wy;
                    const float* p = pixel(ix, iy);
                    for (int k = 0; k < 4; ++k) acc[k] += p[k] * wgt;
                    weight += wgt;
                }
            }
            float* o = &out.px_[(static_cast<size_t>(y) * w + x) * 4];
            // Dividing by the area actually summed keeps the average right where the span is cut
            // at the source's border.
            for (int k = 0; k < 4; ++k) o[k] = weight > 0 ? acc[k] / weight : 0.0f;
        }
    }
    return out;
}

// Places src with its top-left corner at (x, y), scaled to w by h; parts beyond this canvas are
// clipped. Pixels are read from a separate copy, so src may even be this canvas.
void Canvas::draw(const Canvas& src, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    const Canvas scaled = (w == src.w_ && h == src.h_) ? src : src.downscaled(w, h);
    for (int j = 0; j < h; ++j) {
        const int ty = y + j;
        if (ty < 0 || ty >= h_) continue;
        for (int i = 0; i < w; ++i) {
            const int tx = x + i;
            if (tx < 0 || tx >= w_) continue;
            const float* s = scaled.pixel(i, j);
            float* d = &px_[(static_cast<size_t>(ty) * w_ + tx) * 4];
            const float keep = 1.0f - s[3];
            // The source is already premultiplied, so it is added without multiplying by its alpha
            // again.
            for (int k = 0; k < 4; ++k) d[k] = s[k] + d[k] * keep;
        }
    }
}

// Converts to straight 8-bit RGBA. Pixels with alpha 0 may still carry a colour, taken from
// visible neighbours, so that filtering does not pull in black at the edges.
std::vector<uint8_t> Canvas::toRgba8() const {
    const size_t n = static_cast<size_t>(w_) * static_cast<size_t>(h_);
    std::vector<float> straight(n * 3, 0.0f);
    std::vector<uint8_t> alpha(n, 0);
    std::vector<bool> known(n, false);
    for (size_t i = 0; i < n; ++i) {
        const float a = clamp01(px_[i * 4 + 3]);
        alpha[i] = static_cast<uint8_t>(std::lround(a * 255.0f));
        // Tests the rounded alpha, not the float: a pixel too faint to show after rounding gets
        // its colour from its neighbours instead, and the division by a never meets zero.
        if (alpha[i] > 0) {
            for (int k = 0; k < 3; ++k) straight[i * 3 + k] = clamp01(px_[i * 4 + k] / a);
            known[i] = true;
        }
    }
    // Bleed visible colours outwards into invisible pixels, a ring per pass; a few
    // rings cover any filter footprint a renderer uses when scaling down.
    for (int pass = 0; pass < 8; ++pass) {
        // New pixels are marked in a copy, so a pass reads only colours known before it began.
        // Marking them in place would smear colours along the scan direction.
        std::vector<bool> next = known;
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                const size_t i = static_cast<size_t>(y) * w_ + x;
                if (known[i]) continue;
                float sum[3] = {0, 0, 0};
                int count = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
                        const size_t j = static_cast<size_t>(ny) * w_ + nx;
                        if (!known[j]) continue;
                        for (int k = 0; k < 3; ++k) sum[k] += straight[j * 3 + k];
                        ++count;
                    }
                }
                if (count > 0) {
                    for (int k = 0; k < 3; ++k) straight[i * 3 + k] = sum[k] / static_cast<float>(count);
                    next[i] = true;
                }
            }
        }
        // Pixels farther than eight rings from a visible one stay black with alpha 0.
        known.swap(next);
    }
    std::vector<uint8_t> out(n * 4);
    for (size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) out[i * 4 + k] = static_cast<uint8_t>(std::lround(straight[i * 3 + k] * 255.0f));
        out[i * 4 + 3] = alpha[i];
    }
    return out;
}

namespace {

// The libpng part, kept free of C++ objects because libpng reports errors by
// longjmp, which must not cross constructors or destructors.
bool encodePng(FILE* file, png_uint_32 width, png_uint_32 height, const uint8_t* rgba) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // A libpng error in the calls below jumps back here with a nonzero value, so this must come
    // before them. Neither pointer changes between here and a possible jump, so both can still be
    // released.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    // No time or text chunks: the same drawing always gives the same bytes.
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < height; ++y) png_write_row(png, rgba + static_cast<size_t>(y) * width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// Returns false and sets error on failure; on success error is left as it was.
bool writePng(const Canvas& canvas, const std::string& path, std::string& error) {
    const std::vector<uint8_t> rgba = canvas.toRgba8();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot open " + path + " for writing";
        return false;
    }
    const bool encoded = encodePng(file, static_cast<png_uint_32>(canvas.width()),
                                   static_cast<png_uint_32>(canvas.height()), rgba.data());
    // Closes the file whether or not encoding worked. The result counts because buffered data may
    // only reach the disk, and fail to, at this point.
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !closed) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace art
