#pragma once
// Today's local date; `--date YYYY-MM-DD` overrides it so a run can be replayed on any day.
#include <optional>
#include <string>

namespace plat {

struct LocalDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
};

// Parses "YYYY-MM-DD" strictly (a real calendar date); nullopt otherwise.
std::optional<LocalDate> parseDate(const std::string& text);
// The date `days` days after `d` (before it for a negative count).
LocalDate addDays(LocalDate d, int days);
// The machine's local date.
LocalDate todayLocal();

}  // namespace plat
