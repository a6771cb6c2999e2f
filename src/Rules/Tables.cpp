/*
 * Splits CSV text into column-major grids of cells and reads single cells back as text, whole
 * number or decimal. parseCsv walks the text with nextPart, and each cell it appends is parsed
 * there and then by the Cell constructor, so the readers just fetch stored results. The three
 * readers share one bounds lookup and answer a bad position or an unparsed number with a default
 * instead of an error.
 */
#include "Rules/Tables.h"

#include "Rules/DecimalText.h"

#include <charconv>
#include <ostream>
#include <string_view>

namespace Quen::rules {

namespace {

// The next part of `text` from `from` up to `sep` (or the end); `from` moves past the separator, or
// to npos after the last part.
std::string_view nextPart(std::string_view text, size_t& from, std::string_view sep) {
    // `from` must not be npos on entry, since substr would throw; the callers test it first. A
    // separator at the very end leaves `from` at the text's length, so one more, empty part
    // follows.
    const size_t at = text.find(sep, from);
    const std::string_view part = text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    from = at == std::string_view::npos ? std::string_view::npos : at + sep.size();
    return part;
}

size_t countParts(std::string_view text, std::string_view sep) {
    size_t n = 1;
    // Separators plus one, the same number of parts nextPart yields: "a,b," counts 3 and an empty
    // text 1.
    for (size_t at = text.find(sep); at != std::string_view::npos; at = text.find(sep, at + sep.size())) ++n;
    return n;
}

// cellText returns a reference, so its fallback must outlive the call.
const std::string kEmpty;

}  // namespace

Cell::Cell(std::string text) : text_(std::move(text)) {
    wholeOk_ = parseInt32(text_, whole_);
    decOk_ = parseDec32(text_, dec_);
}

std::ostream& operator<<(std::ostream& out, const Cell& c) { return out << c.text(); }

void parseCsv(std::string_view text, Grid& out) {
    size_t at = 0;
    const std::string_view heading = nextPart(text, at, "\r\n");
    const size_t columns = countParts(heading, ",");
    // The second heading line is not stored; rows come from the third line on.
    if (at != std::string_view::npos) nextPart(text, at, "\r\n");
    const size_t lines = at == std::string_view::npos ? 0 : countParts(text.substr(at), "\r\n");
    out.clear();
    out.assign(columns, {});
    for (auto& column : out) column.reserve(lines);
    while (at != std::string_view::npos) {
        const std::string_view line = nextPart(text, at, "\r\n");
        size_t field = 0;
        for (size_t c = 0; c < columns; ++c)
            out[c].emplace_back(field != std::string_view::npos ? nextPart(line, field, ",") : std::string_view());
    }
}

bool parseInt32(const std::string& s, int& out) {
    if (s.empty()) return false;
    int v = 0;
    // from_chars takes no leading space or plus sign and stops at the first foreign character, so
    // "12x" fails the end test; a value past the range of int fails through ec. `out` keeps its
    // old value on failure.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
}

bool parseDec32(const std::string& s, float& out) { return parseFixedDecimal(s, out); }


int rows(const Grid& g) { return g.empty() ? 0 : int(g.front().size()); }

namespace {

const Cell* cellAt(const Grid& g, int col, int row) {
    if (col < 0 || size_t(col) >= g.size()) return nullptr;
    const auto& column = g[size_t(col)];
    if (row < 0 || size_t(row) >= column.size()) return nullptr;
    return &column[size_t(row)];
}

}  // namespace

int cellInt(const Grid& g, int col, int row) {
    int v = 0;
    const Cell* c = cellAt(g, col, row);
    return c && c->whole(v) ? v : 0;
}

float cellDec(const Grid& g, int col, int row) {
    float v = 0;
    const Cell* c = cellAt(g, col, row);
    return c && c->dec(v) ? v : 0.0f;
}

const std::string& cellText(const Grid& g, int col, int row) {
    const Cell* c = cellAt(g, col, row);
    return c ? c->text() : kEmpty;
}

const std::array<TableField, kTableCount>& tableFields() {
    // Pointers to members, not to grids, so one list serves any Tables value as `t.*field.grid`.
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
