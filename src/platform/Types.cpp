/*
 * Converts colours and floats to and from their text forms, with parseColor reporting bad input as
 * nullopt and the formatters always returning a string.
 */
#include "platform/Types.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace plat {

std::optional<Color> parseColor(const std::string& t) {
    if ((t.size() != 7 && t.size() != 9) || t[0] != '#') return std::nullopt;
    auto hex = [&](size_t i) -> int {
        auto d = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        int hi = d(t[i]), lo = d(t[i + 1]);
        return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
    };
    int v[4] = {0, 0, 0, 255};
    // "#FF8000" has three pairs, read at indexes 1, 3 and 5, so alpha keeps its preset 255; nine
    // characters give a fourth pair that replaces it.
    for (size_t k = 0; k < (t.size() - 1) / 2; ++k) {
        v[k] = hex(1 + 2 * k);
        if (v[k] < 0) return std::nullopt;
    }
    return Color{uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3])};
}

std::string formatColor(Color c) {
    // Holds '#', eight digits and the terminating null.
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
    return buf;
}

std::string formatFloat(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Seven significant digits, the precision a 32-bit float carries: 26.319998f reads "26.32".
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    std::string s = buf;
    // Plain digits instead of an exponent for large whole values.
    if (s.find('e') != std::string::npos && std::fabs(v) < 1e15f && std::floor(v) == v) {
        // 16777216 first prints as "1.677722e+07"; this pass gives "16777216".
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
        s = buf;
    }
    // Negative zero, and it alone, prints as "-0".
    if (s == "-0") s = "0";
    return s;
}

}  // namespace plat
