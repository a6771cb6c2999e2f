/*
 * Logs each SDK call before it can fail, then answers video requests through the engine. Modes
 * with a fixed result post it within the request; otherwise the request stays pending until
 * deliver supplies one.
 */
#include "platform/headless/ScriptedHost.h"

#include <stdexcept>

#include "platform/Engine.h"

namespace plat {

namespace {
// Clears the caller's flag before throwing, so one arming fails one call and a retry goes through.
void maybeFail(bool& flag, const char* what) {
    if (flag) {
        flag = false;
        throw std::runtime_error(std::string("host call failed: ") + what);
    }
}
}  // namespace

void ScriptedHost::initGameSDK() {
    log.push_back("initGameSDK");
    if (auto& l = services().log) l("host: initGameSDK");
    maybeFail(failNextCall, "initGameSDK");
}

void ScriptedHost::showRewardVideoAD(int kind) {
    log.push_back("showRewardVideoAD " + std::to_string(kind));
    maybeFail(failNextCall, "showRewardVideoAD");
    // Set only after maybeFail, so a request that throws leaves nothing new for deliver to answer.
    pending_ = true;
    const char* result = nullptr;
    if (mode_ == AdsMode::Success) result = "videoSuccess";
    else if (mode_ == AdsMode::Skip) result = "hideLoadSkip";
    else if (mode_ == AdsMode::Fail) result = "hideLoad";
    if (result) {
        // Answered on the next frame, as a real host answers later.
        pending_ = false;
        engine().postHostResult(result);
    }
}

void ScriptedHost::ShowInterstitialAD() {
    log.push_back("ShowInterstitialAD");
    if (auto& l = services().log) l("host: ShowInterstitialAD");
    maybeFail(failNextCall, "ShowInterstitialAD");
}

bool ScriptedHost::deliver(const std::string& result) {
    // One answer per request: a second deliver posts nothing.
    if (!pending_) return false;
    pending_ = false;
    engine().postHostResult(result);
    return true;
}

}  // namespace plat
