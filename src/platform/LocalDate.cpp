/*
 * Converts between text, calendar dates and the system clock, leaving month lengths and leap years
 * to std::chrono.
 */
#include "platform/LocalDate.h"

#include <chrono>
#include <ctime>

namespace plat {

std::optional<LocalDate> parseDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Gives -1 at the first character that is not a digit, so signs and spaces are refused too.
    auto number = [&](size_t from, size_t count) -> int {
        int v = 0;
        for (size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    const int y = number(0, 4), m = number(5, 2), d = number(8, 2);
    if (y < 1 || m < 0 || d < 0) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{unsigned(m)},
                                          std::chrono::day{unsigned(d)}};
    // Refuses what the digits alone let through, such as month 00 or 2023-02-29.
    if (!ymd.ok()) return std::nullopt;
    return LocalDate{y, m, d};
}

LocalDate addDays(LocalDate d, int days) {
    using namespace std::chrono;
    // Goes through a count of days, so month ends carry over: 2024-02-28 plus 2 is 2024-03-01.
    const year_month_day ymd{sys_days{year_month_day{year{d.year}, month{unsigned(d.month)}, day{unsigned(d.day)}}} +
                             std::chrono::days{days}};
    return LocalDate{int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

LocalDate todayLocal() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // If the conversion fails the result is the default date, 1970-01-01.
    if (!localtime_r(&now, &local)) return LocalDate{};
    return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace plat
