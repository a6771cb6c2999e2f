#pragma once
// How every screen writes a value of the character or of a piece: rounded to one decimal the way the
// power formulas round their totals, with no trailing zero ("9.3", "48.1", "12"), and the chances and
// resistances (value indices 4 and up) followed by "%", on a card as in the overview or a battle.
#include <string>

namespace Quen {

// At most one decimal, a half away from zero; "12" rather than "12.0", "0" rather than "-0".
std::string numberText(float v);
// numberText, and "%" after it for the value indices 4 to 15.
std::string valueText(int index, float v);
// "{name}: {value}" with the value's name from the value table.
std::string valueLine(int index, float v);

}  // namespace Quen
