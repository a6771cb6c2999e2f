// The chat game's files: the reader's form rules on small texts, and every shipped file held to the
// rules a player relies on, so a content edit that breaks a script fails here, not in a conversation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "Scenes/ChatCsv.h"

namespace {

const std::string kHead = "类型,内容,反应\r\n说明,说明,说明\r\n";

TEST(ChatCsv, ReadsColumnMajorAndDropsFieldsPastTheHeadingLine) {
    // Three columns are asked for and at least one row. The first data line has four fields and
    // loses "多余"; the second ends in a comma, so its third field is there but empty.
    ChatParse p = parseChatCsv(kHead + "女,你好,,多余\r\n你,嗯,", 3, 1);
    ASSERT_TRUE(p.ok()) << p.error;
    ASSERT_EQ(p.table.size(), 3u);
    // The first index is the column and the second the row: table[0] holds the kinds of both rows,
    // not the first line.
    EXPECT_EQ(p.table[0], (std::vector<std::string>{"女", "你"}));
    EXPECT_EQ(p.table[1], (std::vector<std::string>{"你好", "嗯"}));
    EXPECT_EQ(p.table[2], (std::vector<std::string>{"", ""}));
}

TEST(ChatCsv, RefusesTextsThatBreakTheForm) {
    // `says` is only a part of the expected message, so the wording around it may change without
    // breaking the case.
    struct Case { const char* name; std::string text; int minRows; const char* says; };
    // Only CR LF separates lines. A break after the last line therefore opens a fourth line with
    // one empty field, and a text with bare line feeds counts as one single line, which lacks the
    // second heading.
    const Case cases[] = {
        {"only the headings", kHead.substr(0, kHead.size() - 2), 1, "只有 0 行数据"},
        {"a short data line", kHead + "女,你好", 1, "第 3 行只有 2 栏"},
        {"an empty last line", kHead + "女,你好,\r\n", 1, "第 4 行只有 1 栏"},
        {"line feeds only", "类型,内容,反应\n说明\n女,你好,", 1, "缺少两行标题"},
        {"too few heading fields", "类型,内容\r\n说明\r\n女,你好", 1, "标题行只有 2 栏"},
        {"too few contacts", kHead + "甲,介绍,20", 6, "只有 1 行数据"},
        {"empty text", "", 1, "缺少两行标题"},
    };
    for (const Case& c : cases) {
        ChatParse p = parseChatCsv(c.text, 3, c.minRows);
        EXPECT_FALSE(p.ok()) << c.name;
        EXPECT_NE(p.error.find(c.says), std::string::npos) << c.name << ": " << p.error;
        // A refused text hands over no rows at all, so a caller cannot go on with half a table.
        EXPECT_TRUE(p.table.empty()) << c.name;
    }
    // The same text as the first refused case; only the minimum of 0 instead of 1 makes it pass.
    EXPECT_TRUE(parseChatCsv(kHead.substr(0, kHead.size() - 2), 3, 0).ok()) << "headings alone are a table with no rows";
}

// Adds the headings and parses. A failed parse is recorded with EXPECT because the ASSERT macros
// cannot be used in a function that returns a value.
ChatTable script(const std::string& rows) {
    ChatParse p = parseChatCsv(kHead + rows, 3, 1);
    EXPECT_TRUE(p.ok()) << p.error;
    return p.table;
}

TEST(ChatCsv, AScriptMustNotRunPastItsLastRow) {
    struct Case { const char* name; std::string rows; bool holds; };
    // A right answer goes on two rows after the choice's first row. In the second case that leads
    // from row 0 to the narration in row 2; in the last case row 2 is already past the end, since
    // the script has only rows 0 and 1.
    const Case cases[] = {
        {"lines then the narration", "女,早,\r\n你,早,\r\n旁白,结束,", true},
        {"a right answer goes on two rows", "選項,对,x\r\n選項,错,哼\r\n旁白,结束,", true},
        {"a choice of two wrong answers ends every path", "選項,错,哼\r\n選項,错,哼", true},
        {"no narration", "女,早,\r\n你,早,", false},
        {"a choice with one row", "女,早,\r\n選項,对,x", false},
        {"nothing after a right answer", "選項,对,x\r\n選項,错,哼", false},
    };
    // checkScriptPaths returns a value only when it has something to complain about, so an empty
    // result means that the script holds.
    for (const Case& c : cases) EXPECT_EQ(!checkScriptPaths(script(c.rows)).has_value(), c.holds) << c.name;
}

// ---------------------------------------------------------------- the shipped files

const std::filesystem::path kFolder = std::filesystem::path(QUEN_ASSETS_DIR) / "StreamingAssets";

std::string readAll(const std::filesystem::path& p) {
    // Binary mode keeps each CR LF as it is in the file, which the form checks depend on. A file
    // that cannot be opened gives an empty text, and the callers' checks then fail on that.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Characters, not bytes: what a bubble, an answer button or a row has room for.
size_t chars(const std::string& s) {
    size_t n = 0;
    // In UTF-8 the bytes after a character's first one have the form 10xxxxxx. Skipping those
    // counts each character once: "你好" has six bytes and counts as 2.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

std::string scriptFile(int number) { return "talk_data" + std::to_string(number) + ".csv"; }

// Checks the line breaks byte by byte. The ASSERT ends only this helper, so the calling test goes
// on to the parser and reports its message as well.
void expectPlainForm(const std::string& text, const std::string& file) {
    ASSERT_FALSE(text.empty()) << file;
    // Needs the check above, because size() - 1 would wrap around on an empty text.
    EXPECT_NE(text.substr(text.size() - 1), "\n") << file << ": no line break after the last line";
    // A line feed needs a CR before it and a CR needs a line feed after it. Together the two
    // checks allow the pair and nothing else.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << file << ": a bare line feed at byte " << i;
        }
        if (text[i] == '\r') {
            EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << file << ": a bare CR";
        }
    }
}

TEST(ShippedChat, EveryScriptIsWellFormedAndEveryChoiceHasOneRightAnswer) {
    std::set<std::string> kinds = {kTalkHer, kTalkYou, kTalkChoice, kTalkEnd};
    for (int t = 1; t <= 15; ++t) {
        const std::string file = scriptFile(t);
        SCOPED_TRACE(file);
        const std::string text = readAll(kFolder / file);
        expectPlainForm(text, file);
        ChatParse p = parseChatCsv(text, kTalkColumns, 1);
        ASSERT_TRUE(p.ok()) << p.error;
        EXPECT_EQ(p.table.size(), size_t(kTalkColumns)) << "no columns beyond kind, text and reaction";
        // Runs on the same parsed table as the row checks below, which look at single rows and
        // choices but do not follow the paths through them.
        EXPECT_EQ(checkScriptPaths(p.table), std::nullopt);

        const ChatTable& s = p.table;
        const int n = chatRows(s);
        int choices = 0;
        // The loop steps over whole choices: a choice takes two rows, and the second step at the
        // end of the body skips its second answer so that it is not taken for the start of another
        // choice.
        for (int r = 0; r < n; ++r) {
            const std::string& kind = s[0][size_t(r)];
            EXPECT_TRUE(kinds.count(kind)) << "row " << r << " has the kind " << kind;
            EXPECT_FALSE(s[1][size_t(r)].empty()) << "row " << r << " says nothing";
            if (kind == kTalkEnd) {
                EXPECT_EQ(r, n - 1) << "the narration closes the script";
            }
            if (kind == kTalkHer || kind == kTalkYou) {
                EXPECT_LE(chars(s[1][size_t(r)]), 40u) << "row " << r;
            }
            if (kind != kTalkChoice) continue;
            // Has to stop the test here, since the next lines read row r + 1.
            ASSERT_LT(r + 1, n);
            EXPECT_EQ(s[0][size_t(r + 1)], kTalkChoice) << "row " << r + 1 << " is the choice's second answer";
            const std::string& a = s[2][size_t(r)];
            const std::string& b = s[2][size_t(r + 1)];
            // The two comparisons must differ, which rules out both two right answers and none.
            EXPECT_TRUE((a == kTalkRight) != (b == kTalkRight)) << "row " << r << ": exactly one right answer";
            // Both answers have to fit a button of 26 characters. Only a wrong one also carries a
            // reply in its third column, and that is shown as a bubble with the limit of 40.
            for (int k : {r, r + 1}) {
                EXPECT_LE(chars(s[1][size_t(k)]), 26u) << "answer of row " << k << " fits its button";
                if (s[2][size_t(k)] != kTalkRight) {
                    EXPECT_FALSE(s[2][size_t(k)].empty()) << "row " << k << ": a wrong answer gets a reply";
                    EXPECT_LE(chars(s[2][size_t(k)]), 40u) << "row " << k;
                }
            }
            ++choices;
            ++r;
        }
        EXPECT_GE(choices, 3);
        // Together with the check inside the loop this leaves exactly one narration, in the last
        // row.
        EXPECT_EQ(s[0][size_t(n - 1)], kTalkEnd);
    }
}

// A player who always taps the same button must not win: over all the shipped choices the right
// answer stands first in some and second in others, neither place in more than two thirds, and no
// conversation is won by one button tapped throughout.
TEST(ShippedChat, TheRightAnswerMovesBetweenTheTwoButtons) {
    int first = 0, second = 0;
    for (int t = 1; t <= 15; ++t) {
        SCOPED_TRACE(scriptFile(t));
        ChatParse p = parseChatCsv(readAll(kFolder / scriptFile(t)), kTalkColumns, 1);
        ASSERT_TRUE(p.ok()) << p.error;
        const ChatTable& s = p.table;
        // Holds true when a right answer stood first and false when it stood second, so two
        // entries mean that both places occurred in this conversation.
        std::set<bool> places;
        for (int r = 0; r + 1 < chatRows(s); ++r) {
            if (s[0][size_t(r)] != kTalkChoice) continue;
            const bool onTop = s[2][size_t(r)] == kTalkRight;
            places.insert(onTop);
            // The conditional picks the counter itself, so one increment serves both.
            ++(onTop ? first : second);
            ++r;
        }
        EXPECT_EQ(places.size(), 2u) << "one button wins the whole conversation";
    }
    const int all = first + second;
    // Compares with two thirds in whole numbers, without rounding: of 60 choices 40 may be on top
    // (120 against 120), but 41 fail (123 against 120).
    EXPECT_LE(3 * first, 2 * all) << first << " of " << all << " right answers on the top button";
    EXPECT_LE(3 * second, 2 * all) << second << " of " << all << " right answers on the bottom button";
}

TEST(ShippedChat, SixContactsWithNamesIntroductionsAndAges) {
    const std::string text = readAll(kFolder / "npc_data.csv");
    expectPlainForm(text, "npc_data.csv");
    ChatParse p = parseChatCsv(text, kNpcColumns, kNpcCount);
    ASSERT_TRUE(p.ok()) << p.error;
    // The parser already refuses fewer rows than kNpcCount; this check also refuses more.
    EXPECT_EQ(chatRows(p.table), kNpcCount);
    std::set<std::string> names;
    for (int i = 0; i < kNpcCount; ++i) {
        // A set keeps equal names once, so a repeated name makes the count at the end too small.
        names.insert(p.table[0][size_t(i)]);
        EXPECT_FALSE(p.table[0][size_t(i)].empty());
        EXPECT_LE(chars(p.table[1][size_t(i)]), 36u) << "contact " << i << ": the introduction fits its row";
        // A text that does not begin with a number makes stoi throw, which GoogleTest reports as a
        // failure of this test.
        const int age = std::stoi(p.table[2][size_t(i)]);
        EXPECT_TRUE(age >= 20 && age <= 40) << "contact " << i;
    }
    EXPECT_EQ(names.size(), size_t(kNpcCount)) << "six different women";
}

}  // namespace
