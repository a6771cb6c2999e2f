/*
 * Reads a decimal cell into a float through one of two readers, chosen at compile time by what the
 * standard library offers. Both write `out` only on success, so a caller's earlier value survives
 * a refused text.
 */
#include "Rules/DecimalText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace Quen::rules {

bool parseFixedDecimalPortable(std::string_view s, float& out) {
    size_t i = s.starts_with('-') ? 1 : 0;
    int digits = 0, points = 0;
    bool nonZero = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            ++digits;
            nonZero = nonZero || s[i] != '0';
        }
        else if (s[i] == '.' && ++points == 1) continue;
        else return false;
    }
    // Refuses "", "-", "." and "-.", which pass the character loop without a digit.
    if (digits == 0) return false;
    std::istringstream in{std::string(s)};
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    if (in.fail() || !std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max())) return false;
    // Too small for a float is out of range, as it is for from_chars.
    if (nonZero && float(v) == 0.0f) return false;
    out = float(v);
    return true;
}

bool parseFixedDecimal(std::string_view s, float& out) {
// Some standard libraries (the browser build's) read only integers with from_chars.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    if (s.empty()) return false;
    float v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    // from_chars stops at the first character it cannot use, so "1.5x" is caught by the end test;
    // it also accepts "inf" and "nan", which the finite test refuses.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
#else
    return parseFixedDecimalPortable(s, out);
#endif
}

}  // namespace Quen::rules
