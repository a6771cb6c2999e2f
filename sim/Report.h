#pragma once
// What the simulator writes: one row of the timeline per minute of play, the summary object, and the
// chart drawn by gnuplot from the timeline.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quen_sim {

struct Sample {
    double minute = 0;
    int day = 0;
    int overall_level = 0;  // shown level
    int stage = 0;          // overall stage reached (10 x chapter + stage)
    int hun_level = 0;
    int total_money = 0;
    int total_power = 0;
    int videos = 0;
};

// The player's measures now, read from the store and the collections.
Sample sampleNow(double minute, int day, int videos);

void writeTimeline(const std::filesystem::path& file, const std::vector<Sample>& rows);
// Draws `png` from the timeline with gnuplot; false with `err` set when gnuplot cannot be run.
bool drawChart(const std::filesystem::path& timeline, const std::filesystem::path& png, const std::string& title,
               std::string& err);

// One row a day from the summary's `per_day`: minutes played, overall stage, level, contracts.
void writeDays(const std::filesystem::path& file, const nlohmann::ordered_json& perDay);
// Draws `png` from the days file: minutes played as bars, the progress as lines, by day.
bool drawDayChart(const std::filesystem::path& days, const std::filesystem::path& png, const std::string& title,
                  std::string& err);

}  // namespace quen_sim
