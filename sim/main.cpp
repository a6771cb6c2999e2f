// quen-sim: plays the real game headless as a player with a policy, over simulated hours and days, and
// reports how far the player got and when. See README.md ("Balance simulator") and docs/balance.md.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "App/App.h"
#include "Run.h"
#include "platform/LocalDate.h"

#ifndef QUEN_DEFAULT_ASSETS
#define QUEN_DEFAULT_ASSETS "assets"
#endif

namespace fs = std::filesystem;
using Quen::App;

namespace {

const char* kUsage =
    "usage: quen-sim --policy noads|ads --hours H [--days D] [--seed N] [--out DIR] [--summary]\n"
    "                [--assets DIR] [--date YYYY-MM-DD] [--max-actions N]\n"
    "  --policy     noads never accepts a video; ads accepts every video offer that helps\n"
    "  --hours H    hours of play on each day\n"
    "  --days D     days of play, with the daily reset between them (default 1)\n"
    "  --seed N     the game's random seed (default 1)\n"
    "  --out DIR    write timeline.csv, chart.png, days.csv, days.png (several days) and actions.qs\n"
    "               (the actions as an automation script, days joined by its date and restart)\n"
    "  --summary    print one JSON object with the player's measures at the end\n"
    "  --max-actions N  stop after N actions (for replay tests)\n";

// The command line as given. policySet is needed because policy already starts with a valid value,
// so a missing --policy would not show; hours starts at -1 instead, which the check for a value
// above 0 refuses.
struct Options {
    quen_sim::Policy policy = quen_sim::Policy::NoAds;
    bool policySet = false;
    double hours = -1;
    int days = 1;
    uint64_t seed = 1;
    std::string out, assets = QUEN_DEFAULT_ASSETS, date = "2026-12-23";
    bool summary = false;
    long maxActions = -1;
};

int usage(const std::string& msg) {
    std::cerr << "quen-sim: " << msg << "\n" << kUsage;
    return 2;
}

// Returns the exit code when the program should stop, 0 after help and 2 after a usage error, or
// nullopt when the run can begin. Arguments are taken from left to right, so a repeated option
// keeps its last value, and --help ends the parse before later arguments are looked at.
std::optional<int> parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i on to the value, so that the loop does not read it as an option: for --days 3
        // with the option at index 1, i becomes 2 here and the loop goes on at 3. With no argument
        // left it gives nullopt and leaves i alone.
        auto next = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        // The std::sto... conversions throw on text that does not start with a number and on one
        // out of range; the catch turns both into a usage error that names the option.
        try {
            if (a == "--help" || a == "-h") { std::cout << kUsage; return 0; }
            else if (a == "--summary") o.summary = true;
            else if (a == "--policy") {
                auto v = next();
                if (!v || (*v != "noads" && *v != "ads")) return usage("--policy needs noads or ads");
                o.policy = *v == "ads" ? quen_sim::Policy::Ads : quen_sim::Policy::NoAds;
                o.policySet = true;
            } else if (a == "--hours") { auto v = next(); if (!v) return usage("--hours needs a number"); o.hours = std::stod(*v); }
            else if (a == "--days") { auto v = next(); if (!v) return usage("--days needs a number"); o.days = std::stoi(*v); }
            else if (a == "--seed") { auto v = next(); if (!v) return usage("--seed needs a number"); o.seed = std::stoull(*v); }
            else if (a == "--max-actions") { auto v = next(); if (!v) return usage("--max-actions needs a number"); o.maxActions = std::stol(*v); }
            else if (a == "--out") { auto v = next(); if (!v) return usage("--out needs a folder"); o.out = *v; }
            else if (a == "--assets") { auto v = next(); if (!v) return usage("--assets needs a folder"); o.assets = *v; }
            else if (a == "--date") {
                auto v = next();
                if (!v || !plat::parseDate(*v)) return usage("--date needs a date YYYY-MM-DD");
                o.date = *v;
            } else return usage("unknown option '" + a + "'");
        } catch (const std::exception&) {
            return usage("bad value for " + a);
        }
    }
    // Checked after the loop, so that the options may come in any order.
    if (!o.policySet) return usage("--policy is required");
    if (o.hours <= 0) return usage("--hours must be above 0");
    if (o.days < 1) return usage("--days must be at least 1");
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (auto rc = parse(argc, argv, opt)) return *rc;

    // dayHours stays empty here, so every day plays the same hours.
    quen_sim::RunConfig rc;
    rc.policy = opt.policy;
    rc.hours = opt.hours;
    rc.days = opt.days;
    rc.seed = opt.seed;
    rc.date = opt.date;
    rc.assets = opt.assets;
    rc.maxActions = opt.maxActions;
    quen_sim::RunResult run = quen_sim::runSimulation(rc);
    const auto& summary = run.summary;
    if (!opt.out.empty()) {
            fs::create_directories(opt.out);
            quen_sim::writeTimeline(fs::path(opt.out) / "timeline.csv", run.timeline);
            std::ofstream qs(fs::path(opt.out) / "actions.qs");
            // The header carries the seed and the first day's date that a replay has to be started
            // with; the later dates are among the logged actions.
            qs << "# The simulated player's actions (quen-sim --policy " << summary["policy"].get<std::string>()
               << " --seed " << opt.seed << "), replayable as an automation script.\n"
               << "# quen-args: --ads manual --seed " << opt.seed << " --date " << opt.date << "\n";
            for (const auto& line : run.actions) qs << line << "\n";
            qs << "dump\n";
            std::string err;
            const std::string title =
                "quen-sim " + summary["policy"].get<std::string>() + " seed " + std::to_string(opt.seed);
            // Takes the path of timeline.csv, so that file has to be written first; the same goes
            // for days.csv and its chart. A chart that cannot be drawn is only reported on stderr,
            // and the exit code stays 0.
            if (!quen_sim::drawChart(fs::path(opt.out) / "timeline.csv", fs::path(opt.out) / "chart.png", title, err))
                std::cerr << "quen-sim: no chart: " << err << "\n";
            quen_sim::writeDays(fs::path(opt.out) / "days.csv", summary["per_day"]);
            // The test on days comes first, so a run of one day writes days.csv but draws no
            // days.png.
            if (opt.days > 1 && !quen_sim::drawDayChart(fs::path(opt.out) / "days.csv",
                                                        fs::path(opt.out) / "days.png", title + ", by day", err))
                std::cerr << "quen-sim: no day chart: " << err << "\n";
    }
    if (opt.summary) {
        // The store is erased from a copy, because summary.json below still writes it. The object
        // goes to stdout on one line while errors go to stderr, so another program can read it.
        nlohmann::ordered_json shown = summary;
        shown.erase("store");
        std::cout << shown.dump() << "\n";
    }
    if (!opt.out.empty()) std::ofstream(fs::path(opt.out) / "summary.json") << summary.dump(2) << "\n";
    return 0;
}
