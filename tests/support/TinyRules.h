#pragma once
// The tiny table set (tests/data/tiny/data) read straight from its files into the rules' tables,
// with no scene and no services: where the battle rules and the simulator start from. The round
// numbers of the tiny tables make a formula's result readable in a test (see power_test.cpp).
#include <array>
#include <fstream>
#include <sstream>
#include <string>

#include "Rules/TableCheck.h"
#include "Rules/Tables.h"

namespace quen_test {

// The place of table `stem` ("hun") in reading order.
inline size_t tableIndex(const std::string& stem) {
    size_t i = 0;
    while (Quen::rules::tableFields()[i].stem != stem) ++i;
    return i;
}

// The texts of the tables in `folder` in reading order.
inline std::array<std::string, Quen::rules::kTableCount> tableTextsIn(const std::string& folder) {
    std::array<std::string, Quen::rules::kTableCount> texts;
    for (size_t i = 0; i < texts.size(); ++i) {
        std::ifstream in(folder + "/" + Quen::rules::tableFields()[i].stem + ".csv", std::ios::binary);
        std::ostringstream body;
        body << in.rdbuf();
        texts[i] = body.str();
    }
    return texts;
}

// The texts of the tiny tables in reading order.
inline std::array<std::string, Quen::rules::kTableCount> tinyTableTexts() {
    return tableTextsIn(QUEN_TEST_DATA_DIR "/tiny/data");
}

// `texts` as the table check takes them, each named data/<stem>.csv. The views point into `texts`.
inline Quen::rules::TableTexts tableSources(const std::array<std::string, Quen::rules::kTableCount>& texts) {
    Quen::rules::TableTexts sources;
    for (size_t i = 0; i < texts.size(); ++i)
        sources[i] = {std::string("data/") + Quen::rules::tableFields()[i].stem + ".csv", texts[i]};
    return sources;
}

// The tiny tables, read and checked (a fault throws TableError).
inline Quen::rules::Tables tinyRulesTables() {
    const auto texts = tinyTableTexts();
    Quen::rules::Tables tables;
    Quen::rules::readTables(tableSources(texts), tables);
    return tables;
}

}  // namespace quen_test
