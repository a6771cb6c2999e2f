#pragma once
// One simulated play-through: H hours on each of D days with the daily reset between them, the
// measures sampled every minute of play, and the summary at the end.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Player.h"
#include "Report.h"

namespace quen_sim {

struct RunConfig {
    Policy policy = Policy::NoAds;
    double hours = 1;
    int days = 1;
    uint64_t seed = 1;
    std::string date = "2026-12-23";
    std::filesystem::path assets;
    long maxActions = -1;  // stop after that many actions (replay tests); -1: no limit
    // Hours of play of each day in turn, for fixtures; days past its end (and all when it is empty)
    // play `hours`.
    std::vector<double> dayHours;
};

// The measures a day must raise to count as progress: the overall stage, the overall level, the
// contracts won and the promotion tier. Money, stamina or liquor spent on nothing that shows do not.
struct Progress {
    int stage = 0, level = 0, contracts = 0, tier = 0;
    static Progress now();
    bool operator==(const Progress&) const = default;
};

// The run's verdict on its days: a day is idle when it raises none of the measures of Progress, and
// the run has come to a dead end on the second of two idle days in a row.
class IdleDays {
public:
    // Ends day `day` (counted from 1) that began at `before` and ended at `after`; true when idle.
    bool endDay(int day, const Progress& before, const Progress& after);
    int idleDays() const { return idleDays_; }
    int longestRun() const { return longest_; }
    // The day the dead end was reached; 0 while there is none.
    int deadEndDay() const { return deadEndDay_; }

private:
    int run_ = 0, idleDays_ = 0, longest_ = 0, deadEndDay_ = 0;
};

struct RunResult {
    nlohmann::ordered_json summary;  // the measures; "store" holds the whole store
    std::vector<Sample> timeline;
    std::vector<std::string> actions;  // as automation script lines
};

RunResult runSimulation(const RunConfig& config);

}  // namespace quen_sim
