#pragma once
// The start-up check of the packaged tables. Every cell that the game reads is checked once, before
// anything of the game runs: the table's file format, its rows and columns, the parse kind of every
// cell read and the few values the game relies on (a furnace level that can draw a quality, bonus
// indices that exist). A fault is an error in the packaged data; it throws TableError with one message
// that names the file, the line and field of the file and what was expected and found, e.g.
//   data/luzi.csv line 5, column 3: expected a decimal number, found "abc"
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Rules/Tables.h"

namespace Quen::rules {

struct TableError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The file format alone: a present text, CR LF line ends, two heading lines, every data line with at
// least the fields of the first line, and no line break after the last line.
void checkTableFormat(const std::string& file, std::string_view text);

// The packaged text of one table and the file name that messages give for it (as a rule
// data/<stem>.csv).
struct TableText {
    std::string file;
    std::string_view text;
};
using TableTexts = std::array<TableText, kTableCount>;  // in reading order, as tableFields()

// All eleven tables: the format of every text first, then the cells of every grid, in reading order.
void checkTables(const Tables& tables, const TableTexts& texts);

// The start-up read: every text parsed into its grid of `out` (replacing what it held), then the
// check of them all. A fault throws TableError with `out` already holding the faulty grids.
void readTables(const TableTexts& texts, Tables& out);

}  // namespace Quen::rules
