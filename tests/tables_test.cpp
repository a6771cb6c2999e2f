// The start-up check of the packaged tables: one fault, one message naming file, line and column,
// and no start of the game.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Rules/TableCheck.h"
#include "support/CoreFixture.h"

using Quen::App;
using quen_test::TinyTables;

namespace {

// Cuts only at CR LF, so a lone LF stays inside its line. The piece after the last break is always
// pushed: "a\r\nb" gives two lines, a text ending in CR LF gives an empty last line, and an empty
// text gives one empty line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(text.substr(from, at - from));
    lines.push_back(text.substr(from));
    return lines;
}

// The exact inverse of splitLines: breaks go between lines and none after the last, so an edit
// that splits and joins changes nothing but what it means to change.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    return text;
}

// Edits of a table text; lines and fields count from 1 as in the messages.
using Edit = std::function<std::string(const std::string&)>;

Edit setCell(int line, int field, std::string value) {
    return [=](const std::string& text) {
        auto lines = splitLines(text);
        // at() throws when the table has no such line, so a case with a wrong line number fails
        // loudly.
        std::string& l = lines.at(size_t(line - 1));
        size_t start = 0;
        // The field has to exist: a failed find gives npos, and npos + 1 wraps to 0, the start of
        // the line.
        for (int f = 1; f < field; ++f) start = l.find(',', start) + 1;
        const size_t end = l.find(',', start);
        // The last field has no comma behind it, so there the replacement runs to the end of the
        // line.
        l.replace(start, end == std::string::npos ? std::string::npos : end - start, value);
        return joinLines(lines);
    };
}

// The line break before the dropped line goes too, so the text still ends with a data line and
// only the row count is wrong.
Edit dropLastLine() {
    return [](const std::string& text) {
        auto lines = splitLines(text);
        lines.pop_back();
        return joinLines(lines);
    };
}

// Shortens the given lines by one field while the others keep theirs, which makes the field counts
// within one table disagree.
Edit dropLastFieldOf(std::vector<int> lineNumbers) {
    return [=](const std::string& text) {
        auto lines = splitLines(text);
        for (int n : lineNumbers) {
            std::string& l = lines.at(size_t(n - 1));
            // A line without a comma makes erase throw, since npos lies beyond its end.
            l.erase(l.rfind(','));
        }
        return joinLines(lines);
    };
}

Edit allLines(std::function<std::string(std::string)> f) {
    return [=](const std::string& text) {
        auto lines = splitLines(text);
        for (auto& l : lines) l = f(l);
        return joinLines(lines);
    };
}

// Applies a first, and b then counts its lines and fields in the text a has left.
Edit compose(Edit a, Edit b) {
    return [=](const std::string& text) { return b(a(text)); };
}

// The stem is the bare table name, as in "hun", and has to be one of those in
// CsvManager::tableFields().
struct FaultCase {
    const char* stem;
    Edit edit;
    std::string message;  // the start of the message
};

TEST_F(TinyTables, EveryTableFaultIsOneMessageNamingWhereItIs) {
    const FaultCase cases[] = {
        {"luzi", setCell(5, 3, "abc"), R"(data/luzi.csv line 5, column 3: expected a decimal number, found "abc")"},
        {"luzi", compose(setCell(5, 3, "0"), setCell(6, 3, "0")),
         "data/luzi.csv line 4, column 3: expected at least one quality chance of 0.01 or more"},
        {"luzi", setCell(7, 2, "100.5"),
         R"(data/luzi.csv line 7, column 2: expected a chance in percent from 0 to 100, found "100.5")"},
        {"level_name", dropLastLine(), "data/level_name.csv line 4: expected at least 2 data rows"},
        {"level_name", setCell(3, 4, "120"),
         R"(data/level_name.csv line 3, column 4: expected a chance in percent from 0 to 100, found "120")"},
        {"hun", [](const std::string& t) { return t + "\r\n"; },
         "data/hun.csv line 9: expected the file to end with its last data line, found a line break after "
         "line 8"},
        {"hun", setCell(4, 7, "0"), R"(data/hun.csv line 4, column 7: expected a quality counted from 1 (1 to 9), found "0")"},
        {"hun", dropLastLine(), "data/hun.csv line 8: expected 6 data rows (one per soul ring 0 to 5, lines 3 to 8), found 5"},
        {"task", dropLastFieldOf({4}), "data/task.csv line 4, column 6: expected 6 fields as on line 1, found 5"},
        {"task", setCell(3, 2, "99999999999"), R"(data/task.csv line 3, column 2: expected a whole number, found "99999999999")"},
        {"task", setCell(7, 4, "1.5"), R"(data/task.csv line 7, column 4: expected a whole number, found "1.5")"},
        {"equip_name",
         [](const std::string& t) {
             auto lines = splitLines(t);
             return lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\n" + lines[3] + "\r\n" + lines[4];
         },
         "data/equip_name.csv line 3, column 2: expected CR LF line ends, found a lone LF"},
        {"equip_name", dropLastLine(), "data/equip_name.csv line 6: expected at least 4 data rows"},
        {"partner", setCell(4, 2, "soon"), R"(data/partner.csv line 4, column 2: expected "video" or a chapter number, found "soon")"},
        {"partner", setCell(6, 5, "16"), R"(data/partner.csv line 6, column 5: expected a bonus index (0 to 15 or 20 to 23), found "16")"},
        {"yao_shou", setCell(3, 5, "24"), R"(data/yao_shou.csv line 3, column 5: expected a bonus index (0 to 15 or 20 to 23), found "24")"},
        {"equip_value", setCell(4, 17, ""), R"(data/equip_value.csv line 4, column 17: expected a decimal number, found "")"},
        {"equip_quality", setCell(3, 5, "256"), R"(data/equip_quality.csv line 3, column 5: expected a colour part from 0 to 255, found "256")"},
        {"enemy", allLines([](std::string l) { return l.substr(0, l.rfind(',')); }),
         "data/enemy.csv line 1, column 8: expected at least 8 fields per line, found 7"},
        {"wuhun", allLines([](std::string l) { return l.substr(0, l.rfind(',')); }),
         "data/wuhun.csv line 1, column 6: expected at least 6 fields per line, found 5"},
        {"task", [](const std::string&) { return std::string(); }, "data/task.csv: the table text is missing"},
        {"task", [](const std::string& t) { return splitLines(t)[0]; }, "data/task.csv line 2: expected two heading lines"},
    };
    for (const auto& c : cases) {
        // Puts the good tables back first, so that the previous case's edit cannot cause this
        // case's message.
        setTableTexts();
        // Each entry of tableFields() holds a member pointer to its table's text asset. The arrow
        // after find_if binds before ->*, so the entry is found first and its pointer is then
        // applied to csv.
        auto& text = csv->*std::find_if(Quen::CsvManager::tableFields().begin(),
                                        Quen::CsvManager::tableFields().end(),
                                        [&](const auto& s) { return std::string(s.stem) == c.stem; })
                               ->text;
        text.text = c.edit(text.text);
        // Emptied beforehand, so that anything found here after the read was stored during it.
        App::setText("EquipManager", "");
        try {
            csv->ReadData();
            ADD_FAILURE() << "no fault reported for: " << c.message;
        } catch (const Quen::TableError& e) {
            // Compares only as many characters as the case gives, so the rest of a longer message
            // is left open.
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
        }
        EXPECT_EQ(stored("EquipManager"), "") << "the game must not start on faulty tables: " << c.message;
    }
}

// Here the whole message is compared, not just its start.
TEST_F(TinyTables, AnUnsetTableIsNamedByItsFile) {
    csv->luzi_csv = plat::TextAsset{};
    try {
        csv->ReadData();
        FAIL() << "an unset table must be reported";
    } catch (const Quen::TableError& e) {
        EXPECT_EQ(std::string(e.what()), "data/luzi.csv: the table text is missing (empty or not set)");
    }
}

// The same CsvManager has to read cleanly after a failed read, once its texts are put back.
TEST_F(TinyTables, TheFixtureTablesPassAfterAFaultIsMended) {
    csv->hun_csv.text += "\r\n";
    EXPECT_THROW(csv->ReadData(), Quen::TableError);
    setTableTexts();
    EXPECT_NO_THROW(csv->ReadData());
    // A good read leaves an empty equipment list in the store, the counterpart of the empty string
    // expected after each fault above.
    EXPECT_EQ(stored("EquipManager"), R"({"equip_list":[]})");
}

}  // namespace
