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
};

struct RunResult {
    nlohmann::ordered_json summary;  // the measures; "store" holds the whole store
    std::vector<Sample> timeline;
    std::vector<std::string> actions;  // as automation script lines
};

RunResult runSimulation(const RunConfig& config);

}  // namespace quen_sim
