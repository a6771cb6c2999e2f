#pragma once
// The host that shows ads. Results come back later, on the main thread, through the engine's queue
// to whichever object listens (the ads bridge of the game).
#include <functional>
#include <string>
#include <vector>

namespace plat {

class HostActivity {
public:
    virtual ~HostActivity() = default;
    virtual void initGameSDK() = 0;
    virtual void showRewardVideoAD(int kind) = 0;
    virtual void ShowInterstitialAD() = 0;
};

// Where the host delivers "videoSuccess", "hideLoad" or "hideLoadSkip".
using HostResultSink = std::function<void(const std::string& result)>;

// How a non-window host answers: success, skip, fail on the next frame, or manual (script `ads`).
enum class AdsMode { Interactive, Success, Skip, Fail, Manual };
bool parseAdsMode(const std::string& text, AdsMode& out);


}  // namespace plat
