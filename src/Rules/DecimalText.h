#pragma once
// Reading a table's decimal cell ("1.5", "-0.25", "3."): an optional minus, digits with at most one
// decimal point and at least one digit; no plus, spaces, exponent, hex, "inf" or "nan"; the value
// must be a finite float. The same text reads the same whatever the C locale (a decimal-comma
// locale changes nothing).
#include <string_view>

namespace Quen::rules {

// The reader the tables use: the standard library's std::from_chars where it reads floating point,
// else parseFixedDecimalPortable. Both give the same answers (the tests hold them to one table).
bool parseFixedDecimal(std::string_view s, float& out);

// The same contract on any standard library: the grammar checked by hand, the value read in the
// classic locale.
bool parseFixedDecimalPortable(std::string_view s, float& out);

}  // namespace Quen::rules
