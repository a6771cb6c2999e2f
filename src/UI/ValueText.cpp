#include "UI/ValueText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "Manager/CsvManager.h"
#include "Rules/Power.h"

namespace Quen {

std::string numberText(float v) {
    if (!std::isfinite(v)) return "0";
    const double r = double(rules::roundOneDecimal(v));
    char buf[48];
    // The same digits as printf's "%.1f" in the C locale; to_chars needs no format parsing (every
    // redraw of the main screen and the values panel writes a dozen of these).
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const auto written = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 1);
    std::string s(buf, written.ec == std::errc() ? written.ptr : buf);
#else
    std::snprintf(buf, sizeof buf, "%.1f", r);
    std::string s = buf;
#endif
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    if (s == "-0") s = "0";
    return s;
}

std::string valueText(int index, float v) { return numberText(v) + (index >= 4 ? "%" : ""); }

std::string valueLine(int index, float v) {
    return cellText(tables().equip_value_data, index + 1, 0) + ": " + valueText(index, v);
}

}  // namespace Quen
