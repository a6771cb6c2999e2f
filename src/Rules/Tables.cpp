/*
 * Turns packaged table text into column-first grids of strings and reads cells back as text, whole
 * numbers or decimals. Parsing stores the cells as they stand; a numeric read looks the cell up
 * through cellText and converts it on the spot, so no parsed number is ever kept.
 */
#include "Rules/Tables.h"

#include "Rules/DecimalText.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace Quen::rules {

namespace {

// n separators give n + 1 parts, empty ones included: "a,,b" gives three and an empty text gives
// one. The parts are views into `text` and must not outlive it.
std::vector<std::string_view> splitAll(std::string_view text, std::string_view sep) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(sep, from);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(from));
            return parts;
        }
        parts.push_back(text.substr(from, at - from));
        from = at + sep.size();
    }
}

// cellText returns a reference, so its fallback has to outlive the call.
const std::string kEmpty;

}  // namespace

void parseCsv(std::string_view text, Grid& out) {
    const auto lines = splitAll(text, "\r\n");
    // front() is there even for an empty text, since splitAll returns at least one part.
    const size_t columns = splitAll(lines.front(), ",").size();
    out.clear();
    out.assign(columns, {});
    for (size_t l = 2; l < lines.size(); ++l) {
        const auto fields = splitAll(lines[l], ",");
        for (size_t c = 0; c < columns; ++c)
            out[c].emplace_back(c < fields.size() ? std::string(fields[c]) : std::string());
    }
}

bool parseInt32(const std::string& s, int& out) {
    if (s.empty()) return false;
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character that does not fit, so without the end test "12a"
    // would read as 12. Overflow shows in ec, and `out` is untouched on failure.
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
}

bool parseDec32(const std::string& s, float& out) { return parseFixedDecimal(s, out); }

const std::string& cellText(const Grid& g, int col, int row) {
    if (col < 0 || size_t(col) >= g.size()) return kEmpty;
    const auto& column = g[size_t(col)];
    if (row < 0 || size_t(row) >= column.size()) return kEmpty;
    return column[size_t(row)];
}

int rows(const Grid& g) { return g.empty() ? 0 : int(g.front().size()); }

int cellInt(const Grid& g, int col, int row) {
    int v = 0;
    return parseInt32(cellText(g, col, row), v) ? v : 0;
}

float cellDec(const Grid& g, int col, int row) {
    float v = 0;
    return parseDec32(cellText(g, col, row), v) ? v : 0.0f;
}

// The member pointers let one loop reach every grid of whichever Tables value it is given.
const std::array<TableField, kTableCount>& tableFields() {
    static const std::array<TableField, kTableCount> fields{{
        {"equip_value", &Tables::equip_value_data},
        {"equip_name", &Tables::equip_name_data},
        {"equip_quality", &Tables::equip_quality_data},
        {"level_name", &Tables::level_name_data},
        {"luzi", &Tables::luzi_data},
        {"enemy", &Tables::enemy_data},
        {"yao_shou", &Tables::yao_shou_data},
        {"hun", &Tables::hun_data},
        {"partner", &Tables::partner_data},
        {"task", &Tables::task_data},
        {"wuhun", &Tables::wuhun_data},
    }};
    return fields;
}

}  // namespace Quen::rules
