// Conversion of "#RRGGBB" / "#RRGGBBAA" colour texts to RGBA floats.
#pragma once

#include <cstdint>
#include <string_view>

// An RGBA colour, each channel from 0 to 1.
struct PegoraRgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    friend constexpr bool operator==(const PegoraRgba&, const PegoraRgba&) = default;
};

// Converts a hexadecimal colour text: an optional leading '#', then 6 digits (opaque) or 8 digits
// (red, green, blue, alpha). Only fixed texts of the app are given to it; anything that is not 6 or
// 8 hexadecimal digits gives transparent black rather than a garbage value. constexpr so that the
// colour constants are built at compile time and never depend on static initialisation order.
constexpr PegoraRgba ToColor(std::string_view color) {
    if (!color.empty() && color.front() == '#') {
        color.remove_prefix(1);
    }
    if (color.size() != 6 && color.size() != 8) {
        return {};
    }
    std::uint32_t v = 0;
    for (char c : color) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = std::uint32_t(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = std::uint32_t(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = std::uint32_t(c - 'A' + 10);
        } else {
            return {};
        }
        v = (v << 4) | digit;
    }
    if (color.size() == 6) {
        v = (v << 8) | 0xFFu;
    }
    return PegoraRgba{float((v >> 24) & 0xFFu) / 255.0f, float((v >> 16) & 0xFFu) / 255.0f,
                      float((v >> 8) & 0xFFu) / 255.0f, float(v & 0xFFu) / 255.0f};
}
