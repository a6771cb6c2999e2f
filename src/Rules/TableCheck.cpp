/*
 * Parses the table texts into grids and stops at the first fault with a message that points into
 * the file. readTables fills the grids, then checkTables runs checkTableFormat over every text
 * before it looks at a cell. After that each grid is wrapped in a Table with its file name and
 * handed to the check function for that table, which settles the row and column counts first and
 * reads cells only then. Every fault ends in fail, which throws, so code after a check can rely on
 * it.
 */
#include "Rules/TableCheck.h"

#include <cmath>

namespace Quen::rules {

namespace {

// Lines of the file are counted from 1; row r of a grid is line r + 3, column c is field c + 1.
constexpr int kFirstDataLine = 3;

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// A line of 0 leaves the position out, for faults of the whole file; a field of 0 names the line
// alone. The field is ignored when there is no line.
[[noreturn]] void fail(const std::string& file, int line, int field, const std::string& what) {
    std::string msg = file;
    if (line > 0) {
        msg += " line " + std::to_string(line);
        if (field > 0) msg += ", column " + std::to_string(field);
    }
    throw TableError(msg + ": " + what);
}

std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The gap 16 to 19 is refused: 15 ends the fighter values and 20 starts the damage bonuses.
bool isBonusIndex(int v) { return (v >= 0 && v <= 15) || (v >= 20 && v <= 23); }

// One parsed table and the checks on its cells.
class Table {
public:
    Table(std::string file, const Grid& g) : file_(std::move(file)), g_(g) {}

    // A grid is stored column first, so its outer size is the number of columns.
    int cols() const { return int(g_.size()); }
    int rows() const { return rules::rows(g_); }

    void rowsExactly(int n, const char* what) const {
        if (rows() == n) return;
        fail(file_, rows() < n ? kFirstDataLine + rows() : kFirstDataLine + n, 0,
             "expected " + plural(n, "data row", "data rows") + " (" + what + ", lines 3 to " +
                 std::to_string(kFirstDataLine + n - 1) + "), found " + std::to_string(rows()));
    }
    void rowsAtLeast(int n, const char* what) const {
        if (rows() >= n) return;
        fail(file_, kFirstDataLine + rows(), 0,
             "expected at least " + plural(n, "data row", "data rows") + " (" + what + "), found " +
                 std::to_string(rows()));
    }
    void colsExactly(int n) const {
        if (cols() == n) return;
        fail(file_, 1, cols() < n ? cols() + 1 : n + 1,
             "expected " + plural(n, "field", "fields") + " per line, found " + std::to_string(cols()));
    }
    void colsAtLeast(int n) const {
        if (cols() >= n) return;
        fail(file_, 1, cols() + 1,
             "expected at least " + plural(n, "field", "fields") + " per line, found " +
                 std::to_string(cols()));
    }

    // Takes column and row unchecked, so each check function settles the table's shape before it
    // reads a cell.
    const Cell& cell(int col, int row) const { return g_[size_t(col)][size_t(row)]; }
    const std::string& text(int col, int row) const { return cell(col, row).text(); }

    // Returns only if the cell parses, since faultAt throws; callers that need just the check drop
    // the result.
    int whole(int col, int row) const {
        int v = 0;
        if (!cell(col, row).whole(v)) faultAt(col, row, "expected a whole number", text(col, row));
        return v;
    }
    float dec(int col, int row) const {
        float v = 0;
        if (!cell(col, row).dec(v)) faultAt(col, row, "expected a decimal number", text(col, row));
        return v;
    }
    void bonusIndex(int col, int row) const {
        if (!isBonusIndex(whole(col, row)))
            faultAt(col, row, "expected a bonus index (0 to 15 or 20 to 23)", text(col, row));
    }
    void wholeIn(int col, int row, int lo, int hi, const char* what) const {
        const int v = whole(col, row);
        if (v < lo || v > hi) faultAt(col, row, std::string("expected ") + what, text(col, row));
    }

    void wholeColumns(int from, int to) const {
        for (int c = from; c <= to; ++c)
            for (int r = 0; r < rows(); ++r) whole(c, r);
    }
    // `firstRow` skips leading rows that hold text instead of numbers, such as the value names in
    // row 0 of equip_value.
    void decColumns(int from, int to, int firstRow = 0) const {
        for (int c = from; c <= to; ++c)
            for (int r = firstRow; r < rows(); ++r) dec(c, r);
    }

    [[noreturn]] void faultAt(int col, int row, const std::string& expected, const std::string& found) const {
        fail(file_, kFirstDataLine + row, col + 1, expected + ", found " + quoted(found));
    }
    const std::string& file() const { return file_; }

private:
    std::string file_;
    // Refers to the caller's grid without copying it, so the grid must outlive this Table.
    const Grid& g_;
};

void checkEquipValue(const Table& t) {
    t.colsAtLeast(17);  // the type names and one column per value index 0 to 15
    t.rowsAtLeast(3, "the value names and at least two item types");
    t.decColumns(1, 16, 1);
}

// `types` is the row count of equip_value less its row of value names; 8 types need at least 16
// names.
void checkEquipName(const Table& t, int types) {
    t.colsAtLeast(2);
    t.rowsAtLeast(2 * types, "two names for each item type of equip_value");
}

void checkEquipQuality(const Table& t) {
    t.colsExactly(7);
    t.rowsExactly(9, "one per quality 0 to 8");
    t.decColumns(1, 3);
    for (int c = 4; c <= 6; ++c)
        for (int r = 0; r < t.rows(); ++r) t.wholeIn(c, r, 0, 255, "a colour part from 0 to 255");
}

void checkLevelName(const Table& t) {
    t.colsAtLeast(5);
    t.rowsAtLeast(2, "a tier and the tier it is promoted to");
    t.wholeColumns(2, 2);
    for (int r = 0; r < t.rows(); ++r) {
        // Columns 3 and 4 are the ones behind stageStoneChance and dailyStamina; both take a row
        // per promotion tier.
        const float p = t.dec(3, r);
        if (p < 0.0f || p > 100.0f) t.faultAt(3, r, "expected a chance in percent from 0 to 100", t.text(3, r));
        t.wholeIn(4, r, 0, 1000000, "a daily stamina from 0 to 1000000");
    }
}

void checkLuzi(const Table& t) {
    t.colsAtLeast(2);  // column 0 holds labels; one column per furnace level after it
    t.rowsExactly(10, "the upgrade price and one chance per quality 0 to 8");
    for (int c = 1; c < t.cols(); ++c) {
        t.whole(c, 0);
        bool anyDrawn = false;
        for (int r = 1; r <= 9; ++r) {
            const float p = t.dec(c, r);
            // The range is checked before the conversion to int below, which keeps 100 * p within
            // 0 to 10000.
            if (p < 0.0f || p > 100.0f) t.faultAt(c, r, "expected a chance in percent from 0 to 100", t.text(c, r));
            // The forge gives quality r - 1 a share of trunc(100 * p), computed in single precision.
            if (static_cast<int>(100.0f * p) > 0) anyDrawn = true;
        }
        if (!anyDrawn)
            fail(t.file(), kFirstDataLine + 1, c + 1,
                 "expected at least one quality chance of 0.01 or more in this furnace level (lines 4 to "
                 "12), found none");
    }
}

void checkEnemy(const Table& t) {
    t.colsAtLeast(8);
    t.rowsExactly(16, "one per value index 0 to 15");
    // enemyValue reads columns 1 and 2 for every stage and one of columns 3 to 7 by the stage's
    // remainder modulo 5, so all seven must parse.
    t.decColumns(1, 7);
}

void checkYaoShou(const Table& t) {
    t.colsExactly(5);
    t.rowsAtLeast(2, "interns are drawn from all rows but the last");
    t.wholeColumns(2, 3);
    for (int r = 0; r < t.rows(); ++r) t.bonusIndex(4, r);
}

void checkHun(const Table& t) {
    t.colsExactly(7);
    t.rowsExactly(6, "one per soul ring 0 to 5");
    t.decColumns(1, 1);
    // Columns 2 to 5 are the four attributes, which totalValue reads as index + 2.
    t.wholeColumns(2, 5);
    for (int r = 0; r < t.rows(); ++r) t.wholeIn(6, r, 1, 9, "a quality counted from 1 (1 to 9)");
}

void checkPartner(const Table& t) {
    t.colsExactly(5);
    t.rowsExactly(4, "one per partner 0 to 3");
    for (int r = 0; r < t.rows(); ++r) {
        // Only whether the text parses matters; the chapter number itself is thrown away.
        int chapter = 0;
        if (t.text(1, r) != "video" && !parseInt32(t.text(1, r), chapter))
            t.faultAt(1, r, "expected \"video\" or a chapter number", t.text(1, r));
        t.whole(3, r);
        t.bonusIndex(4, r);
    }
}

void checkTask(const Table& t) {
    t.colsExactly(6);
    t.rowsExactly(5, "one per task 0 to 4");
    t.wholeColumns(1, 5);
}

void checkWuhun(const Table& t) {
    // Five battles a day: star levels 0 to 4 each need a column after column 0.
    t.colsAtLeast(6);
    t.rowsExactly(16, "one per value index 0 to 15");
    // enemyValue reads column star level + 1. Columns beyond the required five are checked as
    // well, so a table with more star levels is covered in full.
    t.wholeColumns(1, t.cols() - 1);
}

}  // namespace

void checkTableFormat(const std::string& file, std::string_view text) {
    if (text.empty()) fail(file, 0, 0, "the table text is missing (empty or not set)");

    // Walk the text once, tracking line and field, so every fault names where it is.
    int line = 1, field = 1, firstLineFields = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        // A CR counts as a line end only with an LF right after it; a CR as the very last
        // character falls through to the lone CR fault.
        if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            if (line == 1) firstLineFields = field;
            else if (line >= kFirstDataLine && field < firstLineFields)
                fail(file, line, field + 1,
                     "expected " + std::to_string(firstLineFields) + " fields as on line 1, found " +
                         std::to_string(field));
            // Steps over the LF of the pair, which the next round would otherwise report as a lone
            // one.
            ++i;
            ++line;
            field = 1;
        } else if (ch == '\r' || ch == '\n') {
            fail(file, line, field,
                 std::string("expected CR LF line ends, found a lone ") + (ch == '\r' ? "CR" : "LF"));
        } else if (ch == ',') {
            // Every comma starts a new field; quotation marks get no special treatment in this
            // count.
            ++field;
        }
    }
    if (line == 1) fail(file, 2, 0, "expected two heading lines, found one line");
    // This has to come before the width check below: the empty line after a final break counts as
    // one field and would be reported as too short instead.
    if (text.ends_with("\r\n"))
        fail(file, line, 0,
             "expected the file to end with its last data line, found a line break after line " +
                 std::to_string(line - 1) + " (an empty last line)");
    // The last line has no line end to trigger the check inside the loop, so its width is checked
    // here.
    if (line >= kFirstDataLine && field < firstLineFields)
        fail(file, line, field + 1,
             "expected " + std::to_string(firstLineFields) + " fields as on line 1, found " +
                 std::to_string(field));
}

void checkTables(const Tables& tables, const TableTexts& texts) {
    for (const auto& t : texts) checkTableFormat(t.file, t.text);

    const auto& fields = tableFields();
    // Finds a grid's place in tableFields() to pair it with the file name at the same place in
    // `texts`; both must keep the same order or messages would name the wrong file.
    auto view = [&](Grid Tables::*grid) {
        size_t i = 0;
        while (fields[i].grid != grid) ++i;  // every grid of Tables is listed
        return Table(texts[i].file, tables.*grid);
    };
    // Kept in a variable because its row count also sets how many names equip_name needs.
    const Table equipValue = view(&Tables::equip_value_data);
    checkEquipValue(equipValue);
    checkEquipName(view(&Tables::equip_name_data), equipValue.rows() - 1);
    checkEquipQuality(view(&Tables::equip_quality_data));
    checkLevelName(view(&Tables::level_name_data));
    checkLuzi(view(&Tables::luzi_data));
    checkEnemy(view(&Tables::enemy_data));
    checkYaoShou(view(&Tables::yao_shou_data));
    checkHun(view(&Tables::hun_data));
    checkPartner(view(&Tables::partner_data));
    checkTask(view(&Tables::task_data));
    checkWuhun(view(&Tables::wuhun_data));
}

void readTables(const TableTexts& texts, Tables& out) {
    const auto& fields = tableFields();
    // Parsing comes before the format check, so parseCsv also runs on texts that checkTables then
    // rejects.
    for (size_t i = 0; i < fields.size(); ++i) parseCsv(texts[i].text, out.*fields[i].grid);
    checkTables(out, texts);
}

}  // namespace Quen::rules
