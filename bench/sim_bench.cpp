// Speed of the balance simulator: simulated hours of play per CPU-second, for both policies, over a
// season of one hour a day (90 days; `sim_bench DAYS` for another length), seed 3.
// Goal: three times the speed the simulator had before its season work, measured on the same season
// on the development machine: noads 5.2 and ads 3.0 simulated hours per CPU-second.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Run.h"

namespace {
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
}  // namespace

int main(int argc, char** argv) {
    const int days = argc > 1 ? std::max(1, std::atoi(argv[1])) : 90;
    for (auto policy : {quen_sim::Policy::NoAds, quen_sim::Policy::Ads}) {
        quen_sim::RunConfig config;
        config.policy = policy;
        config.hours = 1;
        config.days = days;
        config.seed = 3;
        config.assets = QUEN_ASSETS_DIR;
        const double t0 = cpuSeconds();
        const quen_sim::RunResult run = quen_sim::runSimulation(config);
        const double cpu = cpuSeconds() - t0;
        const double hours = run.summary["minutes"].get<int>() / 60.0;
        const bool ads = policy == quen_sim::Policy::Ads;
        const double before = ads ? 3.0 : 5.2;
        std::printf("sim %-5s: %d days, %.1f h played in %.2f CPU-s = %.2f simulated hours per CPU-second"
                    "  goal: >= %.1f (3 x %.1f; ratio %.2f)\n",
                    ads ? "ads" : "noads", days, hours, cpu, hours / cpu, 3 * before, before,
                    hours / cpu / (3 * before));
    }
    return 0;
}
