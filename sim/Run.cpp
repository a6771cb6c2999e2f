/*
 * Plays a whole simulated game day by day and gathers the timeline, a row per day and a final
 * summary. Each day a Player acts on the SimGame until the session's hours are used up, the action
 * limit is reached or act finds nothing to do. Progress is compared from the start to the end of
 * each day, and IdleDays turns equal pairs into idle runs and the first dead end. The measures
 * come from the App's global state, so they are read while the SimGame of the run still exists.
 */
#include "Run.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "App/App.h"
#include "SimGame.h"
#include "Rules/Power.h"
#include "Manager/CsvManager.h"
#include "platform/LocalDate.h"

namespace fs = std::filesystem;
using Quen::App;

namespace quen_sim {

namespace {

// What stood still over an idle day, for the dead-end report.
std::string stoodStill(const Progress& p) {
    // Both indices count from zero, so 0 and 0 read as "stage 1-1". The stage comes from the App
    // and the rest from p, so p must be the current progress.
    return "stage " + std::to_string(App::big_gk_index() + 1) + "-" + std::to_string(App::small_gk_index() + 1) +
           ", level " + std::to_string(p.level) + ", " + std::to_string(p.contracts) + " contracts, tier " +
           std::to_string(p.tier) + " stood still";
}

// The colleagues' affection levels, in table order (the talent doubles at level 10).
nlohmann::ordered_json partnerLevels() {
    // Made an array explicitly, so that without a partnerManager the result is an empty list and
    // not null.
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    if (const App* app = App::Instance(); app->partnerManager)
        for (const auto& p : app->partnerManager->partner_list) levels.push_back(p.partner_level);
    return levels;
}

// The largest chance or resistance the values panel shows now, in percent points.
double maxChance() {
    // Takes the largest of values 4 to 15 and rounds it to one decimal: 12.34 becomes 123.4, then
    // 123, then 12.3. Starting from zero, it never reports a negative value.
    const Quen::rules::Player me = App::Instance()->playerSnapshot();
    double best = 0;
    for (int i = 4; i < 16; ++i) best = std::max(best, double(Quen::rules::totalValue(me, Quen::tables(), i)));
    return std::round(best * 10) / 10;
}

int countOpenPartners() {
    const App* app = App::Instance();
    int n = 0;
    if (app->partnerManager)
        for (const auto& p : app->partnerManager->partner_list) n += p.partner_open == 1;
    return n;
}

}  // namespace

// The values are matched by position, so their order must follow the fields of Progress.
Progress Progress::now() {
    const App* app = App::Instance();
    return {app->getTotalGkIndex(), app->getTotalLv() + 1, App::hun_level(), App::break_level()};
}

// Call once a day, in order, with days counted from 1, since 0 means no dead end yet. With days 3,
// 4 and 5 idle the run grows 1, 2, 3: the dead end is day 4, the second idle day, and the longest
// run is 3. Later runs leave the dead-end day as it is.
bool IdleDays::endDay(int day, const Progress& before, const Progress& after) {
    const bool idle = after == before;
    run_ = idle ? run_ + 1 : 0;
    idleDays_ += idle;
    longest_ = std::max(longest_, run_);
    if (run_ == 2 && deadEndDay_ == 0) deadEndDay_ = day;
    return idle;
}

// The first time each milestone holds: {"day", "minute"} (minutes of play since the start).
static void noteMilestones(nlohmann::ordered_json& m, int day, double minute) {
    // All keys are laid down as null first, which fixes their order in the output and keeps
    // milestones never reached visible.
    if (m.empty()) {
        for (const char* k : {"first_promotion", "chapter_1_done", "chapter_3_done", "chapter_5_done", "ring_1",
                              "ring_2", "ring_3", "ring_4", "ring_5", "ring_6", "all_five_stars"})
            m[k] = nullptr;
    }
    // Only a null entry is filled, so the first time stays even if the condition holds again
    // later. The minute is cut, not rounded: 12.9 is stored as 12.
    auto mark = [&](const char* key, bool holds) {
        if (holds && m[key].is_null()) m[key] = {{"day", day}, {"minute", int(minute)}};
    };
    mark("first_promotion", App::break_level() >= 1);
    mark("chapter_1_done", App::big_gk_index() >= 1);
    mark("chapter_3_done", App::big_gk_index() >= 3);
    mark("chapter_5_done", App::big_gk_index() >= 5);
    for (int r = 1; r <= 6; ++r) mark(("ring_" + std::to_string(r)).c_str(), App::hun_level() >= r);
    mark("all_five_stars", App::wuhun_star_lv() >= 5);
}

RunResult runSimulation(const RunConfig& opt) {
    // The store saves durably at every change; in memory-backed /dev/shm that costs no disk waits.
    const fs::path tmp = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    // The process id keeps parallel processes apart, the counter keeps successive runs within one
    // process apart.
    static int runs = 0;
    const fs::path data = tmp / ("quen_sim_" + std::to_string(::getpid()) + "_" + std::to_string(runs++));
    // Process ids are reused, so a folder left under the same name is cleared to let the run begin
    // with an empty store.
    fs::remove_all(data);
    // The date must be one that parseDate accepts, because the result is dereferenced at once.
    const plat::LocalDate first = *plat::parseDate(opt.date);
    RunResult result;
    auto& summary = result.summary;
    auto& timeline = result.timeline;
    nlohmann::ordered_json milestones;
    noteMilestones(milestones, 1, 0);
    std::string deadEnd;
    nlohmann::ordered_json perDay = nlohmann::ordered_json::array();
    IdleDays idleDays;
    {
        // The enclosing block ends the game before its data folder is deleted. The player holds a
        // reference to the game, so it is declared after it and destroyed first.
        SimGame game(opt.assets, data, opt.seed, first);
        Player player(game, opt.policy);
        long actions = 0;
        double nextSample = 0;
        // A negative maxActions means no limit. The limit spans the whole run, so both loops test
        // it.
        for (int day = 0; day < opt.days && (opt.maxActions < 0 || actions < opt.maxActions); ++day) {
            // The constructor already got the first date. Later dates are counted from that date,
            // not from the previous day.
            if (day > 0) game.startDay(plat::addDays(first, day));
            const double dayStart = game.seconds();
            // Taken after startDay, so whatever the change of day itself alters does not count as
            // the player's progress.
            const Progress before = Progress::now();
            // Fresh each day; it stays empty when the session ends by time or by the action limit,
            // and the dead-end text then gives no reason.
            std::string stuck;
            // Days beyond the dayHours list use the common value: with dayHours {2, 1} and hours
            // 0.5, the third day lasts half an hour.
            const double hours = size_t(day) < opt.dayHours.size() ? opt.dayHours[size_t(day)] : opt.hours;
            while (game.seconds() - dayStart < hours * 3600 && (opt.maxActions < 0 || actions < opt.maxActions)) {
                // Adds at most one row per action. If an action carries the clock from 4.9 to 7.2
                // with nextSample at 5, the row says 7.2 and nextSample becomes 6, so the next
                // actions add rows until it has caught up.
                if (game.seconds() / 60 >= nextSample) {
                    timeline.push_back(sampleNow(game.seconds() / 60, day + 1, game.videos()));
                    nextSample += 1;
                }
                // The last minutes of a session: what the day offers once is used before quitting.
                player.windDown(game.seconds() - dayStart > hours * 3600 - 300);
                if (!player.act()) {
                    stuck = player.stuck();
                    break;  // nothing more today: wait for the next day
                }
                ++actions;
                // Checked after every action, so a milestone gets the time of the action that
                // reached it.
                noteMilestones(milestones, day + 1, game.seconds() / 60);
            }
            // Closes the day with its final state, whatever the minute schedule says.
            timeline.push_back(sampleNow(game.seconds() / 60, day + 1, game.videos()));
            const Progress after = Progress::now();
            const bool idle = idleDays.endDay(day + 1, before, after);
            // endDay has to run first. The dead-end day stays set afterwards, so comparing it with
            // today writes the text just once.
            if (idleDays.deadEndDay() == day + 1)
                deadEnd = "day " + std::to_string(day + 1) + ": " + stoodStill(after) + " for two days" +
                          (stuck.empty() ? "" : "; " + stuck);
            // writeDays reads its columns from these keys. Minutes keep one decimal: 754 seconds
            // give 125.67, then 126, then 12.6. The values from the player's counters are running
            // totals, not amounts for the day.
            perDay.push_back({{"day", day + 1},
                              {"minutes", std::round((game.seconds() - dayStart) / 6) / 10},
                              {"big_gk_index", App::big_gk_index()},
                              {"small_gk_index", App::small_gk_index()},
                              {"overall_level", after.level},
                              {"hun_level", after.contracts},
                              {"break_level", after.tier},
                              {"total_power", App::total_power()},
                              {"total_haoshi", App::total_haoshi()},
                              {"tasks", player.counters().tasks},
                              {"task", {App::task_level(), App::task_index(), App::task_complete()}},
                              {"partner_levels", partnerLevels()},
                              {"interns", App::Instance()->yaoManager
                                              ? int(App::Instance()->yaoManager->yao_shou_list.size())
                                              : 0},
                              {"interns_working", App::Instance()->yaoManager
                                                      ? int(App::Instance()->yaoManager->yao_shou_battle_list.size())
                                                      : 0},
                              {"partners_open", countOpenPartners()},
                              {"luzi_level", App::luzi_level()},
                              {"total_money", App::total_money()},
                              {"total_yulu", App::total_yulu()},
                              {"awakenings", player.counters().awakenings},
                              {"gifts", player.counters().gifts},
                              {"max_chance", maxChance()},
                              {"idle", idle}});
        }

        const App* app = App::Instance();
        const auto& c = player.counters();
        summary["policy"] = opt.policy == Policy::Ads ? "ads" : "noads";
        summary["seed"] = opt.seed;
        summary["days"] = opt.days;
        summary["minutes"] = int(game.seconds() / 60);
        summary["overall_level"] = app->getTotalLv() + 1;
        summary["break_level"] = App::break_level();
        summary["big_gk_index"] = App::big_gk_index();
        summary["small_gk_index"] = App::small_gk_index();
        summary["hun_level"] = App::hun_level();
        summary["luzi_level"] = App::luzi_level();
        summary["interns"] = app->yaoManager ? int(app->yaoManager->yao_shou_list.size()) : 0;
        summary["partners_open"] = countOpenPartners();
        summary["partner_levels"] = partnerLevels();
        summary["forges"] = c.forges;
        summary["battles_won"] = c.battles_won;
        summary["battles_lost"] = c.battles_lost;
        summary["promotions"] = c.promotions;
        summary["tasks"] = c.tasks;
        summary["contract_battles"] = c.contract_battles;
        summary["wuhun_battles"] = c.wuhun_battles;
        summary["awakenings"] = c.awakenings;
        summary["draws"] = c.draws;
        summary["gifts"] = c.gifts;
        summary["wuhun_star_lv"] = App::wuhun_star_lv();
        summary["total_yulu"] = App::total_yulu();
        summary["videos"] = game.videos();
        summary["total_money"] = App::total_money();
        summary["total_power"] = App::total_power();
        summary["total_haoshi"] = App::total_haoshi();
        summary["interstitials"] = game.interstitials();
        summary["stones_from_stages"] = c.stage_stones;
        summary["milestones"] = milestones;
        summary["per_day"] = perDay;
        summary["idle_days"] = idleDays.idleDays();
        summary["longest_idle_run"] = idleDays.longestRun();
        // A run without a dead end stores null instead of an empty string.
        summary["dead_end"] = deadEnd.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(deadEnd);
        // Parsed back from text so that the store nests in the summary as JSON, not as one long
        // string.
        summary["store"] = nlohmann::ordered_json::parse(game.prefs().dumpJson());

        result.actions = game.log();
    }
    fs::remove_all(data);
    return result;
}

}  // namespace quen_sim
