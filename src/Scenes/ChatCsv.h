#pragma once
// The chat game's files: the contacts file and the conversation scripts, in the packaged CSV form
// (lines split at CR LF, fields at ",", no quoting; two heading lines; the first line fixes the
// column count and every later line holds at least that many fields, the rest ignored). Tables are
// column-major, `table[column][row]`, cells kept as text.
//
// These readers are strict: a file that breaks the form is refused with a message a player can be
// shown, so that nothing later reads past a table. Plain functions over text, no scene.
#include <optional>
#include <string>
#include <vector>

using ChatTable = std::vector<std::vector<std::string>>;

// The kinds of a script row.
inline constexpr const char* kTalkHer = "女";
inline constexpr const char* kTalkYou = "你";
inline constexpr const char* kTalkChoice = "選項";
inline constexpr const char* kTalkEnd = "旁白";
// Column 2 of the right answer of a choice.
inline constexpr const char* kTalkRight = "x";

// Columns the game reads: a script's kind, text and reaction; a contact's name, introduction and age.
inline constexpr int kTalkColumns = 3;
inline constexpr int kNpcColumns = 3;
inline constexpr int kNpcCount = 6;

struct ChatParse {
    ChatTable table;
    std::string error;  // empty when the text is a table of the form; else what is wrong, in Chinese
    bool ok() const { return error.empty(); }
};

// Splits `text` into its table. Refused: fewer than `minColumns` heading fields, a data line with
// fewer fields than the heading line (an empty last line counts), fewer than `minRows` data rows.
ChatParse parseChatCsv(const std::string& text, int minColumns, int minRows);

// Whether every path through a script ends on a closing row before its last row is passed: the
// cursor moves one row at a time, a choice needs its second row, a right answer goes on two rows
// further and a wrong one ends. nullopt when it holds, else what breaks it (in Chinese).
std::optional<std::string> checkScriptPaths(const ChatTable& script);

// Rows of a table (the length of its first column; 0 without columns).
inline int chatRows(const ChatTable& t) { return t.empty() ? 0 : int(t[0].size()); }
// The cell, or an empty text outside the table.
const std::string& chatCell(const ChatTable& t, int column, int row);
