#pragma once
// The start-up check of the packaged tables. Every cell that the game reads is checked once, before
// anything of the game runs: the table's file format, its rows and columns, the parse kind of every
// cell read and the few values the game relies on (a furnace level that can draw a quality, bonus
// indices that exist). A fault is an error in the packaged data; it throws TableError with one message
// that names the file, the line and field of the file and what was expected and found, e.g.
//   data/luzi.csv line 5, column 3: expected a decimal number, found "abc"
#include <stdexcept>
#include <string>

namespace Quen {

class CsvManager;

struct TableError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The file format alone: a present text, CR LF line ends, two heading lines, every data line with at
// least the fields of the first line, and no line break after the last line.
void checkTableFormat(const std::string& file, const std::string& text);

// All eleven tables of `csv`, texts and parsed grids, in reading order.
void checkTables(const CsvManager& csv);

}  // namespace Quen
