/*
 * Reads chat tables from text and proves that a script can be played to an end before the game
 * uses it. parseChatCsv checks the shape and fills the table column by column; checkScriptPaths
 * then walks the rows as the conversation would. Both give the first problem found as a message
 * and stop there.
 */
#include "Scenes/ChatCsv.h"

namespace {

std::vector<std::string> split(const std::string& text, const std::string& sep) {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        size_t at = text.find(sep, from);
        if (at == std::string::npos) {
            out.push_back(text.substr(from));
            return out;
        }
        out.push_back(text.substr(from, at - from));
        from = at + sep.size();
    }
}

}  // namespace

ChatParse parseChatCsv(const std::string& text, int minColumns, int minRows) {
    ChatParse p;
    std::vector<std::string> lines = split(text, "\r\n");
    // A text without any CR LF is one line and is refused here.
    if (lines.size() < 2) {
        p.error = "缺少两行标题";
        return p;
    }
    const size_t columns = split(lines[0], ",").size();
    if (int(columns) < minColumns) {
        p.error = "标题行只有 " + std::to_string(columns) + " 栏，至少需要 " + std::to_string(minColumns) + " 栏";
        return p;
    }
    p.table.assign(columns, {});
    for (size_t l = 2; l < lines.size(); ++l) {
        std::vector<std::string> fields = split(lines[l], ",");
        // A closing CR LF leaves an empty last line, which splits into one field and so fails here
        // in a table of several columns.
        if (fields.size() < columns) {
            p.error = "第 " + std::to_string(l + 1) + " 行只有 " + std::to_string(fields.size()) + " 栏，少于标题行的 " +
                      std::to_string(columns) + " 栏";
            // A refused text never hands over the rows read before the fault.
            p.table.clear();
            return p;
        }
        for (size_t c = 0; c < columns; ++c) p.table[c].push_back(std::move(fields[c]));
    }
    if (chatRows(p.table) < minRows) {
        p.error = "只有 " + std::to_string(chatRows(p.table)) + " 行数据，至少需要 " + std::to_string(minRows) + " 行";
        p.table.clear();
    }
    return p;
}

std::optional<std::string> checkScriptPaths(const ChatTable& script) {
    const int n = chatRows(script);
    // The walk below reads columns 0 and 2, so this test must precede it.
    if (int(script.size()) < kTalkColumns) return "少于 " + std::to_string(kTalkColumns) + " 栏";
    // One path only: a wrong answer always ends, so the cursor's road is fixed by the right answers.
    for (int row = 0;;) {
        // Tested on every pass before the row is read; as row only grows, the loop has to end.
        if (row >= n) return "对话走到了最后一行之后，没有以「旁白」结束";
        const std::string& kind = script[0][size_t(row)];
        if (kind == kTalkEnd) return std::nullopt;
        if (kind != kTalkChoice) {
            ++row;
            continue;
        }
        if (row + 1 >= n) return "第 " + std::to_string(row + 3) + " 行的选项缺少第二个回答";
        // Either of the two answer rows may be the right one. With a right answer at rows 4 and 5
        // the walk goes on at row 6; with none, the conversation ends here and the path is
        // complete.
        const bool goesOn = script[2][size_t(row)] == kTalkRight || script[2][size_t(row + 1)] == kTalkRight;
        if (!goesOn) return std::nullopt;
        row += 2;
    }
}

const std::string& chatCell(const ChatTable& t, int column, int row) {
    // Static, because the caller receives a reference to it.
    static const std::string kNone;
    if (column < 0 || row < 0 || size_t(column) >= t.size() || size_t(row) >= t[size_t(column)].size()) return kNone;
    return t[size_t(column)][size_t(row)];
}
