// Start-up cost of the tables: reading all eleven packaged tables from their texts into grids and
// checking every cell the game reads, as the first frame does. Goal: under 2 ms of the cold start.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "Manager/CsvManager.h"
#include "Rules/TableCheck.h"
#include "platform/Resources.h"

int main() {
    plat::Resources res(QUEN_ASSETS_DIR);
    Quen::CsvManager csv;  // not registered in a scene: only its texts and grids are used
    for (const auto& t : Quen::CsvManager::tableFields())
        csv.*t.text = res.text(std::string("data/") + t.stem + ".csv");

    using clock = std::chrono::steady_clock;
    std::vector<double> parse, check;
    for (int i = 0; i < 400; ++i) {
        auto t0 = clock::now();
        for (const auto& t : Quen::CsvManager::tableFields()) Quen::parseCsv((csv.*t.text).text, csv.tables.*t.grid);
        auto t1 = clock::now();
        Quen::rules::checkTables(csv.tables, csv.tableTexts());
        auto t2 = clock::now();
        parse.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        check.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    double p = median(parse), c = median(check);
    std::printf("tables: parse %.1f us + check %.1f us = %.1f us (median of 400)\n", p, c, p + c);
    std::printf("share of the 2 ms goal: %.2f  goal: <= 1.00\n", (p + c) / 2000.0);
    return 0;
}
