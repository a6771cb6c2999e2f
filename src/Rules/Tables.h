#pragma once
// The eleven packaged tables as grids of strings, and the readers of their cells. Plain values: no
// scene, no resources, no store, so the battle rules and the balance simulator read the same tables
// the game does.
//
// Grid layout: `grid[column][row]`, both 0-based. The two heading lines of a file are not stored, so
// row r is line r + 3 of the file. Every column has the same number of rows.
#include <array>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quen::rules {

// One cell: its text, and the whole number and the decimal that text reads as, found once when the
// text is set. The rules read cells in every duel and on every change of the player's values, so a
// cell is parsed once, not at each read; the only way to change the text is to assign a new cell (a
// string converts), which parses again, so the numbers always match the text.
class Cell {
public:
    Cell() = default;
    Cell(std::string text);
    Cell(const char* text) : Cell(std::string(text)) {}
    Cell(std::string_view text) : Cell(std::string(text)) {}

    const std::string& text() const { return text_; }
    operator const std::string&() const { return text_; }
    // The strict parses of parseInt32 / parseDec32 on the text: false when it is no such number.
    bool whole(int& out) const {
        if (wholeOk_) out = whole_;
        return wholeOk_;
    }
    bool dec(float& out) const {
        if (decOk_) out = dec_;
        return decOk_;
    }

    // Cells compare by their text (the numbers follow from it).
    friend bool operator==(const Cell& a, const Cell& b) { return a.text_ == b.text_; }
    friend bool operator==(const Cell& a, const std::string& b) { return a.text_ == b; }
    friend bool operator==(const Cell& a, const char* b) { return a.text_ == b; }
    // Writes the text (test messages print grids).
    friend std::ostream& operator<<(std::ostream& out, const Cell& c);

private:
    std::string text_;
    int whole_ = 0;
    float dec_ = 0;
    bool wholeOk_ = false, decOk_ = false;
};

using Grid = std::vector<std::vector<Cell>>;

// Reads one table text into `out`, replacing what it held. Lines are separated by CR LF only; the
// number of columns is the number of ","-separated fields of the first line; rows come from the third
// line on. Fields beyond the column count are dropped; a field that a short line lacks is stored as
// an empty string (the table check reports such a line before the game can read it).
void parseCsv(std::string_view text, Grid& out);

// Cell readers. Whole numbers are 32-bit signed, decimals 32-bit floats with "." as decimal point,
// independent of the locale; the whole cell must be the number (no trimming). A cell outside the grid
// or one that does not parse gives 0 (or the empty text): the table check guarantees that the cells
// the game reads exist and parse.
int cellInt(const Grid& g, int col, int row);
float cellDec(const Grid& g, int col, int row);
const std::string& cellText(const Grid& g, int col, int row);

// The number of rows of a grid (those of its first column, as every column has as many); 0 for a
// grid without columns.
int rows(const Grid& g);

// Strict parses used by the cell readers and the table check.
bool parseInt32(const std::string& s, int& out);
bool parseDec32(const std::string& s, float& out);

// The eleven tables, named as their files (`luzi_data` is data/luzi.csv). Each cell carries its text
// and the numbers it reads as, so a value of Tables is all the balance data a rule needs.
struct Tables {
    Grid equip_value_data;
    Grid equip_name_data;
    Grid equip_quality_data;
    Grid level_name_data;
    Grid luzi_data;
    Grid enemy_data;
    Grid yao_shou_data;
    Grid hun_data;
    Grid partner_data;
    Grid task_data;
    Grid wuhun_data;

    bool operator==(const Tables&) const = default;
};

// The tables in reading order: the file stem ("luzi" for data/luzi.csv) and the grid of each.
struct TableField {
    const char* stem;
    Grid Tables::*grid;
};
inline constexpr size_t kTableCount = 11;
const std::array<TableField, kTableCount>& tableFields();

}  // namespace Quen::rules
