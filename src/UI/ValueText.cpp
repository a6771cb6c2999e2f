/*
 * Turns values into display text, from the bare number up to the full line with name and unit.
 */
#include "UI/ValueText.h"

#include <cmath>
#include <cstdio>

#include "Manager/CsvManager.h"
#include "Rules/Power.h"

namespace Quen {

std::string numberText(float v) {
    if (!std::isfinite(v)) return "0";
    const double r = double(rules::roundOneDecimal(v));
    // The largest float needs 39 digits, which with sign, decimal and terminator still fits.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f", r);
    std::string s = buf;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    // A small negative such as -0.04 can round to "-0.0" and arrive here as "-0".
    if (s == "-0") s = "0";
    return s;
}

std::string valueText(int index, float v) { return numberText(v) + (index >= 4 ? "%" : ""); }

std::string valueLine(int index, float v) {
    return cellText(tables().equip_value_data, index + 1, 0) + ": " + valueText(index, v);
}

}  // namespace Quen
