// Headless battle throughput. The duel rules alone: whole stage duels of 15 rounds between evenly
// matched fighters, made from a save and the packaged tables and played out with no frames, per CPU
// second on one core; goal 100 000. Beside it the full headless game playing the same duel from the
// same save: the real scene, UI_Battle::show(0) as the stage select calls it, frames of 1/60 s with
// their shots, tweens, numbers and labels until the result panel shows, and the panel left by its
// button; at battle speed 1 and 3. Google Benchmark measures the process's CPU time; the summary
// takes the medians of its repetitions and reports the ratio rules:game.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BattleSetup.h"
#include "BenchGame.h"
#include "Manager/CsvManager.h"
#include "Rules/Duel.h"
#include "Rules/Tables.h"
#include "platform/Resources.h"

namespace {

namespace rules = Quen::rules;

constexpr double kGoal = 100000;  // duels per CPU-second
constexpr int kRepetitions = 9;

// Stage 301 (chapter 30, its first stage): attack just above the enemy's defence and defence just
// below its attack (hits of about 20 both ways), life that outlasts 15 rounds, chances 10 to 25 %
// above the resistances against them. Every duel runs all its rounds with every kind of effect; the
// enemy's three interns, drawn anew in each duel, vary it.
bench::BattleSave duelSave() {
    bench::BattleSave s;
    s.stage = 300;
    s.wuhun = {680, 30000, 1785, 1100, 30, 40, 35, 30, 30, 35, 0, 0, 0, 0, 0, 0};
    return s;
}

rules::Tables packagedTables() {
    plat::Resources res(QUEN_ASSETS_DIR);
    rules::Tables t;
    for (const auto& f : rules::tableFields())
        rules::parseCsv(res.text(std::string("data/") + f.stem + ".csv").text, t.*f.grid);
    return t;
}

// What the duels of a run were like, so the figures can be trusted to measure the intended duel.
struct DuelShape {
    long duels = 0, fullLength = 0, won = 0;
    long shots = 0, stun = 0, crit = 0, combo = 0, dodge = 0, counter = 0, lifesteal = 0;

    void add(const rules::Duel& d) {
        ++duels;
        fullLength += d.round_count == rules::Duel::kMaxRounds;
        won += d.won();
        shots += d.shots;
    }
    void add(const rules::ShotResult& r) {
        stun += r.stun;
        crit += r.crit;
        combo += r.combo;
        dodge += r.dodge;
        counter += r.counter;
        lifesteal += r.lifesteal;
    }
    double per(long n) const { return duels ? double(n) / double(duels) : 0; }
};

// The rules duels of seeds 1..n, played as playOut plays them, with every landing shot counted.
DuelShape shapeOfRulesDuels(const rules::Player& p, const rules::Tables& t, int n) {
    DuelShape s;
    for (int seed = 1; seed <= n; ++seed) {
        rules::Duel d = rules::makeDuel(p, t, rules::kStageBattle, uint32_t(seed));
        d.start(nullptr);
        while (!d.finished()) {
            d.tick(0.02f);
            if (d.shotInFlight()) s.add(d.land());
        }
        s.add(d);
    }
    return s;
}

struct GameDuel {
    long frames = 0;
    bool ok = false;
};

// One stage duel of the running game from its start to the result panel left.
GameDuel playGameDuel(Quen::App& app) {
    auto& eng = plat::engine();
    Quen::UI_Battle& battle = *app.ui_battle;
    GameDuel g;
    battle.show(0);
    // A 15-round duel takes under a minute of battle time; ten minutes of frames mean it hangs.
    while (!bench::resultShown(battle) && g.frames < 36000) {
        eng.frame(bench::kFrame);
        ++g.frames;
    }
    g.ok = bench::resultShown(battle) && bench::leaveResult(battle);
    return g;
}

// ---- the benchmarks (state shared with main, which sets it up once)

const rules::Tables* gTables = nullptr;
rules::Player gPlayer;
Quen::App* gApp = nullptr;
DuelShape gGameShape;

// A whole duel as the game and the simulator play one: made from the save, then played out.
void RulesDuel(benchmark::State& state) {
    uint32_t seed = 0;
    for (auto _ : state) {
        rules::Duel d = rules::makeDuel(gPlayer, *gTables, rules::kStageBattle, ++seed);
        d.start(nullptr);
        benchmark::DoNotOptimize(rules::playOut(d));
    }
    state.counters["duels/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The same duels on their fighters' values, made beforehand: a fresh random stream and the play.
std::vector<std::pair<rules::FighterStats, rules::FighterStats>> gValues;
void RulesDuelOnValues(benchmark::State& state) {
    uint32_t seed = 0;
    for (auto _ : state) {
        const auto& [ours, theirs] = gValues[seed % gValues.size()];
        rules::Duel d(ours, theirs, plat::StreamRandom(++seed));
        d.start(nullptr);
        benchmark::DoNotOptimize(rules::playOut(d));
    }
    state.counters["duels/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Only the making of the duel: its random stream started, the enemy's interns drawn, both fighters'
// values computed from the tables.
void RulesMakeDuel(benchmark::State& state) {
    uint32_t seed = 0;
    for (auto _ : state) {
        rules::Duel d = rules::makeDuel(gPlayer, *gTables, rules::kStageBattle, ++seed);
        benchmark::DoNotOptimize(d.fighters);
    }
    state.counters["duels/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Only the start of a duel's random stream: seeding the engine and its first draw.
void RandomStreamStart(benchmark::State& state) {
    uint32_t seed = 0;
    for (auto _ : state) {
        plat::StreamRandom r(++seed);
        benchmark::DoNotOptimize(r.next());
    }
    state.counters["duels/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void GameDuelAtSpeed(benchmark::State& state) {
    const int speed = int(state.range(0));
    Quen::App::speed_open(speed > 1 ? 1 : 0);
    Quen::App::battle_speed(speed);
    long frames = 0;
    for (auto _ : state) {
        const GameDuel g = playGameDuel(*gApp);
        if (!g.ok) {
            state.SkipWithError("the battle did not end with a result panel");
            break;
        }
        frames += g.frames;
        gGameShape.add(*gApp->ui_battle->duel());
    }
    state.counters["duels/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frames/duel"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}

// Keeps the median of every benchmark's repetitions for the summary.
class Summary : public benchmark::ConsoleReporter {
public:
    Summary() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
                medians[r.run_name.function_name + "/" + r.run_name.args] = r;
    }
    std::optional<double> counter(const std::string& name, const char* c) const {
        auto it = medians.find(name);
        if (it == medians.end() || !it->second.counters.count(c)) return std::nullopt;
        return double(it->second.counters.at(c));
    }
    std::map<std::string, Run> medians;
};

}  // namespace

int main(int argc, char** argv) {
    // Repetitions of all the benchmarks interleaved at random, so that the noise of a shared machine
    // falls on each alike; the command line may say otherwise.
    std::string interleave = "--benchmark_enable_random_interleaving=true", minTime = "--benchmark_min_time=0.2";
    std::vector<char*> args{argv[0], interleave.data(), minTime.data()};
    args.insert(args.end(), argv + 1, argv + argc);
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 2;

    const rules::Tables tables = packagedTables();
    const bench::BattleSave save = duelSave();
    gTables = &tables;
    gPlayer = save.player();
    for (uint32_t seed = 1; seed <= 1024; ++seed) {
        const rules::Duel d = rules::makeDuel(gPlayer, tables, rules::kStageBattle, seed);
        gValues.emplace_back(d.fighters[0].stats, d.fighters[1].stats);
    }

    bench::Game game("duel");
    gApp = bench::enterMainScreen();
    if (!gApp || !save.apply(*gApp)) return 1;
    if (!(Quen::tables() == tables)) {
        std::fprintf(stderr, "the game reads other tables than the packaged ones\n");
        return 1;
    }

    auto add = [](const char* name, void (*fn)(benchmark::State&), benchmark::TimeUnit unit) {
        return benchmark::RegisterBenchmark(name, fn)
            ->MeasureProcessCPUTime()
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true)
            ->Unit(unit);
    };
    add("RulesDuel", RulesDuel, benchmark::kMicrosecond);
    add("RulesDuelOnValues", RulesDuelOnValues, benchmark::kMicrosecond);
    add("RulesMakeDuel", RulesMakeDuel, benchmark::kMicrosecond);
    add("RandomStreamStart", RandomStreamStart, benchmark::kMicrosecond);
    add("GameDuelAtSpeed", GameDuelAtSpeed, benchmark::kMillisecond)->Arg(1)->Arg(3);
    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    benchmark::Shutdown();

    const DuelShape shape = shapeOfRulesDuels(gPlayer, tables, 2000);
    std::printf("\nheadless stage duels, cpu time of the process, medians of %d repetitions\n", kRepetitions);
    std::printf("the duel (stage %d, seeds 1..%ld): %ld of %ld ran all %d rounds, %ld won; per duel %.1f shots,"
                " %.1f stuns, %.1f crits, %.1f combos, %.1f dodges, %.1f counters, %.1f lifesteals\n",
                save.stage + 1, shape.duels, shape.fullLength, shape.duels, rules::Duel::kMaxRounds, shape.won,
                shape.per(shape.shots), shape.per(shape.stun), shape.per(shape.crit), shape.per(shape.combo),
                shape.per(shape.dodge), shape.per(shape.counter), shape.per(shape.lifesteal));
    if (gGameShape.duels)
        std::printf("the game's duels: %ld of %ld ran all %d rounds, %ld won; per duel %.1f shots\n",
                    gGameShape.fullLength, gGameShape.duels, rules::Duel::kMaxRounds, gGameShape.won,
                    gGameShape.per(gGameShape.shots));

    auto rate = [&](const std::string& name) { return summary.counter(name, "duels/s"); };
    auto goalLine = [](const char* what, double r) {
        const double ratio = r / kGoal;
        std::printf("  %-48s %10.0f duels/cpu-s   ratio / goal %5.2f   goal: >= %.0f -> %s\n", what, r, ratio,
                    kGoal, ratio >= 1 ? "met" : "MISSED");
    };
    const auto whole = rate("RulesDuel/"), onValues = rate("RulesDuelOnValues/");
    const auto make = rate("RulesMakeDuel/"), stream = rate("RandomStreamStart/");
    if (whole) goalLine("rules, a whole duel (makeDuel + playOut)", *whole);
    if (onValues) goalLine("rules, the duel on its values (Duel + playOut)", *onValues);
    if (whole && make && stream)
        std::printf("  a whole duel's time: %.0f %% the values from the tables, %.0f %% starting the random stream,"
                    " %.0f %% the play (ticks of 0.02 s and rolls)\n",
                    100 * (*whole / *make - *whole / *stream), 100 * *whole / *stream, 100 * (1 - *whole / *make));
    for (const char* speed : {"1", "3"}) {
        const std::string name = std::string("GameDuelAtSpeed/") + speed;
        const auto game = rate(name);
        const auto frames = summary.counter(name, "frames/duel");
        if (!game) continue;
        const std::string what = std::string("game, battle speed ") + speed + ", frames of 1/60 s";
        std::printf("  %-48s %10.1f duels/cpu-s   (%.0f frames a duel, %.1f us a frame)", what.c_str(), *game,
                    frames.value_or(0), frames ? 1e6 / *game / *frames : 0.0);
        if (whole) std::printf("   rules:game %.0f", *whole / *game);
        std::printf("\n");
    }
    return 0;
}
