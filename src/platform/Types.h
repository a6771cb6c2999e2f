#pragma once
// Small value types shared by the whole seam.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace plat {

// A parameterless callable handed to dialogs, ads, transitions and effects.
using Callback = std::function<void()>;

struct Vec2 {
    float x = 0, y = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color&) const = default;
};

// "#RRGGBB" or "#RRGGBBAA"; nullopt for anything else.
std::optional<Color> parseColor(const std::string& text);
std::string formatColor(Color c);  // "#RRGGBBAA"

// The platform's general number format for a 32-bit float: whole values without decimals, others
// with their significant digits (at most 7), no exponent for large whole values. 120 -> "120",
// 12.5 -> "12.5", 0.1f -> "0.1", 26.319998f -> "26.32".
std::string formatFloat(float v);

}  // namespace plat
