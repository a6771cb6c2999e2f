#pragma once
// The host of headless runs and tests: no ads SDK, every call logged, results as its mode says.
#include <string>
#include <vector>

#include "platform/Host.h"

namespace plat {

// Host for tests and scripts: logs every call and answers as its mode says.
class ScriptedHost : public HostActivity {
public:
    explicit ScriptedHost(AdsMode mode) : mode_(mode) {}
    void initGameSDK() override;
    void showRewardVideoAD(int kind) override;
    void ShowInterstitialAD() override;

    // Delivers `result` for the pending video (manual mode); false when none is pending.
    bool deliver(const std::string& result);
    bool pending() const { return pending_; }
    std::vector<std::string> log;
    bool failNextCall = false;  // makes the next call throw, as a broken host would

private:
    AdsMode mode_;
    bool pending_ = false;
};

}  // namespace plat
