// Speed of the balance simulator: simulated hours of play per CPU-second, for both policies, playing ten
// days of one hour each. Goal: ten simulated days of `noads` in under ten CPU-seconds.
#include <time.h>

#include <algorithm>
#include <cstdio>

#include "Run.h"

namespace {
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
}  // namespace

int main() {
    for (auto policy : {quen_sim::Policy::NoAds, quen_sim::Policy::Ads}) {
        quen_sim::RunConfig config;
        config.policy = policy;
        config.hours = 1;
        config.days = 10;
        config.seed = 3;
        config.assets = QUEN_ASSETS_DIR;
        const double t0 = cpuSeconds();
        const quen_sim::RunResult run = quen_sim::runSimulation(config);
        const double cpu = cpuSeconds() - t0;
        const double hours = run.summary["minutes"].get<int>() / 60.0;
        const char* name = policy == quen_sim::Policy::Ads ? "ads" : "noads";
        std::printf("sim %-5s: 10 days, %.1f h played in %.2f CPU-s = %.1f simulated hours per CPU-second\n", name,
                    hours, cpu, hours / cpu);
        if (policy == quen_sim::Policy::NoAds)
            std::printf("  ten days of noads: %.2f CPU-s  goal: <= 10.00 (ratio %.2f)\n", cpu, cpu / 10.0);
    }
    return 0;
}
