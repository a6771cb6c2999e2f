// The table reader and the cell readers.
#include <clocale>
#include <string>

#include "Manager/CsvManager.h"
#include "Rules/DecimalText.h"
#include "support/CoreFixture.h"

using Quen::App;
using Quen::Grid;
using quen_test::CoreFixture;

namespace {

TEST(CsvReader, TurnsLinesIntoColumns) {
    struct Case {
        const char* name;
        std::string text;
        Grid expected;
    };
    const Case cases[] = {
        {"only headings", "a,b,c\r\nx,y,z", Grid{{}, {}, {}}},
        {"rows in file order", "a,b\r\nh\r\n1,2\r\n3,4\r\n5,6", Grid{{"1", "3", "5"}, {"2", "4", "6"}}},
        {"empty fields are kept and counted", "a,,c,\r\nh\r\n,2,,", Grid{{""}, {"2"}, {""}, {""}}},
        {"extra fields are dropped", "a,b\r\nh\r\n1,2,3,4", Grid{{"1"}, {"2"}}},
        {"a lone LF is no line break", "a,b\r\nh\r\n1,2\n3,4", Grid{{"1"}, {"2\n3"}}},
        {"cells are not trimmed", "a,b\r\nh\r\n 1 ,\"x\"", Grid{{" 1 "}, {"\"x\""}}},
        {"an empty last line is a row", "a,b\r\nh\r\n1,2\r\n", Grid{{"1", ""}, {"2", ""}}},
    };
    for (const auto& c : cases) {
        Grid g{{"stale"}};
        Quen::parseCsv(c.text, g);
        EXPECT_EQ(g, c.expected) << c.name;
    }
}

// A C locale set for the life of a test; the previous one is put back however the test ends.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) : previous_(current()), set_(std::setlocale(LC_ALL, name) != nullptr) {}
    ~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    bool set() const { return set_; }

private:
    static std::string current() {
        const char* c = std::setlocale(LC_ALL, nullptr);
        return c ? c : "C";
    }
    std::string previous_;
    bool set_;
};

TEST(CsvCells, ParseStrictlyAndLocaleIndependently) {
    // A decimal comma locale must not change how "1.5" reads. scripts/deps.sh generates this one.
    ScopedLocale german("de_DE.UTF-8");
    if (!german.set()) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/deps.sh generates it)";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the locale writes decimals with a comma";

    const Grid g{{"42", "-7", "2147483647", "2147483648", " 5", "1.5", "", "abc", "-0.25", "1,5", "3e2"}};
    const std::pair<int, int> ints[] = {{0, 42}, {1, -7}, {2, 2147483647}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
    for (auto [row, v] : ints) EXPECT_EQ(Quen::cellInt(g, 0, row), v) << g[0][size_t(row)];
    const std::pair<int, float> decs[] = {{0, 42.0f}, {5, 1.5f}, {7, 0.0f}, {8, -0.25f}, {9, 0.0f}, {10, 0.0f}};
    for (auto [row, v] : decs) EXPECT_EQ(Quen::cellDec(g, 0, row), v) << g[0][size_t(row)];

    EXPECT_EQ(Quen::cellText(g, 0, 7), "abc");
    EXPECT_EQ(Quen::cellText(g, 1, 0), "");   // no such column
    EXPECT_EQ(Quen::cellText(g, 0, 99), "");  // no such row
    EXPECT_EQ(Quen::cellInt(g, -1, 0), 0);
}

TEST_F(CoreFixture, PackagedTablesAreReadInFull) {
    // The shapes the game reads (the start-up check already passed in SetUp).
    EXPECT_GE(csv->tables.equip_value_data.size(), 17u);
    EXPECT_EQ(csv->tables.equip_quality_data.size(), 7u);
    EXPECT_EQ(csv->tables.equip_quality_data[0].size(), 9u);
    EXPECT_EQ(csv->tables.enemy_data[0].size(), 16u);
    EXPECT_EQ(csv->tables.wuhun_data[0].size(), 16u);
    EXPECT_EQ(csv->tables.partner_data[0].size(), 4u);
    for (const auto& column : csv->tables.luzi_data) EXPECT_EQ(column.size(), 10u);
}

TEST_F(CoreFixture, ASecondReadReplacesTheGridsAndStartsAgain) {
    const Grid before = csv->tables.luzi_data;
    App::setText("EquipManager", "");
    csv->ReadData();
    EXPECT_EQ(csv->tables.luzi_data, before);
    // The second start found the collection empty and stored a fresh one.
    EXPECT_EQ(stored("EquipManager"), R"({"equip_list":[]})");
}

}  // namespace

TEST(CsvCells, DecimalReadersAgreeOnEveryCase) {
    // The browser's standard library has no floating-point from_chars, so its tables are read by
    // the portable reader: both must take and refuse the same texts, in a decimal-comma locale too.
    ScopedLocale german("de_DE.UTF-8");
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    const Case cases[] = {
        {"1.5", true, 1.5f},     {"-0.25", true, -0.25f}, {"42", true, 42.0f},    {"3.", true, 3.0f},
        {".5", true, 0.5f},      {"-0", true, -0.0f},     {"0.1", true, 0.1f},    {"007.50", true, 7.5f},
        {"", false, 0},          {"-", false, 0},         {".", false, 0},        {"-.", false, 0},
        {"+1", false, 0},        {" 1", false, 0},        {"1 ", false, 0},       {"1,5", false, 0},
        {"1.2.3", false, 0},     {"3e2", false, 0},       {"0x1p3", false, 0},    {"inf", false, 0},
        {"nan", false, 0},       {"--1", false, 0},       {"1e", false, 0},       {"abc", false, 0},
        {"1e400", false, 0},
    };
    const std::string huge(60, '9');
    const std::string tiny = "0." + std::string(60, '0') + "1";
    for (const Case& c : cases) {
        for (auto* read : {&Quen::rules::parseFixedDecimal, &Quen::rules::parseFixedDecimalPortable}) {
            float v = 12345.0f;
            EXPECT_EQ(read(c.text, v), c.ok) << '"' << c.text << '"';
            if (c.ok) EXPECT_EQ(v, c.value) << '"' << c.text << '"';
            else EXPECT_EQ(v, 12345.0f) << "a refused text leaves the value: \"" << c.text << '"';
        }
    }
    for (const std::string& text : {huge, tiny}) {
        float a = 0, b = 0;
        EXPECT_EQ(Quen::rules::parseFixedDecimal(text, a), Quen::rules::parseFixedDecimalPortable(text, b)) << text;
    }
}
