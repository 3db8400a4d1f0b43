// The app icon's two forms come from one drawing: the SVG, drawn by a real SVG renderer, shows
// what the PNG sizes show; every layer of the drawing is in the SVG.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "VectorArt.h"

namespace {

namespace fs = std::filesystem;

// Straight 8-bit RGBA pixels of a PNG file, or empty when it cannot be read.
std::vector<uint8_t> readPng(const std::string& path, int& width, int& height) {
    // libpng's simplified API checks the version field, so it is set before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    // The size macro depends on the format chosen above: RGBA takes 4 bytes a pixel, so a 128 x
    // 128 image needs 65536 bytes.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    // Set only on success, so after a failed read the caller keeps its own values.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

// The search resumes one character after each match, so overlapping occurrences count too.
size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(AppIcon, EveryLayerOfTheDrawingIsAnElementOfTheSvg) {
    const art::VectorDrawing drawing = art::appIconDrawing();
    const std::string svg = art::toSvg(drawing);
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("viewBox=\"0 0 512 512\""), std::string::npos);
    // The trailing space keeps longer element names that begin the same way out of the count.
    EXPECT_EQ(countOf(svg, "<rect ") + countOf(svg, "<circle ") + countOf(svg, "<ellipse "), drawing.layers.size());
    EXPECT_EQ(countOf(svg, "url(#"), countOf(svg, "<linearGradient ") + countOf(svg, "<radialGradient ") +
                                         countOf(svg, "<filter "));
}

TEST(AppIcon, TheSvgDrawnByAnSvgRendererLooksLikeThePng) {
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) missing";
    std::string folder = (fs::temp_directory_path() / "pegora-icon-XXXXXX").string();
    // mkdtemp replaces the X characters in place, hence the writable buffer.
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const art::VectorDrawing drawing = art::appIconDrawing();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // renderer reads it.
    std::ofstream(folder + "/icon.svg") << art::toSvg(drawing);
    const int size = 128;
    const std::string command = "rsvg-convert -w " + std::to_string(size) + " -h " + std::to_string(size) + " '" +
                                folder + "/icon.svg' -o '" + folder + "/icon.png'";
    const int rendered = std::system(command.c_str());
    int w = 0, h = 0;
    const std::vector<uint8_t> svgPixels = readPng(folder + "/icon.png", w, h);
    // Removed before the assertions, because a failing one leaves the test at once; the pixels are
    // already in memory.
    fs::remove_all(folder);
    ASSERT_EQ(rendered, 0);
    // With the next check, this ensures svgPixels holds size x size pixels before the loop indexes
    // it.
    ASSERT_EQ(w, size);
    ASSERT_EQ(h, size);

    const std::vector<uint8_t> ours = art::rasterize(drawing, size).toRgba8();
    // Premultiplied differences, so invisible pixels (whose colour is free) do not count.
    double sum = 0, worst = 0;
    for (size_t i = 0; i < ours.size(); i += 4) {
        for (int k = 0; k < 4; ++k) {
            // Colour 200 at alpha 51 compares as 200 * 51 / 255 = 40; alpha itself is compared
            // unscaled.
            const double a = k == 3 ? ours[i + 3] : ours[i + k] * ours[i + 3] / 255.0;
            const double b = k == 3 ? svgPixels[i + 3] : svgPixels[i + k] * svgPixels[i + 3] / 255.0;
            sum += std::abs(a - b);
            worst = std::max(worst, std::abs(a - b));
        }
    }
    const double mean = sum / static_cast<double>(ours.size());
    // Only the mean is tested; the worst difference is just reported.
    EXPECT_LT(mean, 1.0) << "mean difference per channel (of 255), worst " << worst;
}

}  // namespace
