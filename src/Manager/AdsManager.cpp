#include "Manager/AdsManager.h"

#include "App/App.h"
#include "UI/UI_TS.h"
#include "platform/Engine.h"

namespace Quen {

QUEN_REGISTER(AdsManager);

void AdsManager::reflect(plat::Reflector& r) {
    // The host reaches these by name; they have no callers inside the game.
    r.handler("videoSuccess", [this](int) { videoSuccess(); });
    r.handler("hideLoad", [this](int) { hideLoad(); });
    r.handler("hideLoadSkip", [this](int) { hideLoadSkip(); });
}

void AdsManager::awake() {
    Singleton<AdsManager>::awake();
    if (Instance() != this) return;
    // Results arrive on the main thread through the engine's queue. The sink asks for the registered
    // bridge at delivery time, so a result that outlives its scene finds nobody and is dropped.
    plat::engine().setHostResultSink([](const std::string& result) {
        AdsManager* ads = Instance();
        if (!ads) return;
        if (result == "videoSuccess") ads->videoSuccess();
        else if (result == "hideLoad") ads->hideLoad();
        else if (result == "hideLoadSkip") ads->hideLoadSkip();
    });
}

namespace {

void setHud(bool shown) {
    App* app = App::Instance();
    if (app && app->ui_hud) app->ui_hud->setShown(shown);
}

void prompt(const std::string& text) {
    App* app = App::Instance();
    if (app && app->ui_ts) app->ui_ts->show(text);
}

}  // namespace

void AdsManager::ShowRewardVideo(plat::Callback t_act) {
    setHud(true);
    actVideo = std::move(t_act);
    request_ = Request::Waiting;
    App* app = App::Instance();
    if (app && app->isDebug) {
        videoSuccess();
        return;
    }
    // A request the host never received will never be answered: without this the player would be
    // left behind the waiting node for good. It is answered here as a load that failed.
    if (!callHost([](plat::HostActivity& h) { h.showRewardVideoAD(0); })) hideLoad();
}

void AdsManager::videoSuccess() {
    setHud(false);
    if (request_ != Request::Waiting && request_ != Request::Failed) return;
    // Marked before paying: the reward may ask for the next video, which starts a new request.
    request_ = Request::Paid;
    // A copy: the reward may ask for the next video, which replaces actVideo while it runs.
    plat::Callback reward = actVideo;
    if (reward) reward();
}

void AdsManager::hideLoad() { failed("加载失败，请重试！"); }

void AdsManager::hideLoadSkip() { failed("未观看完整视频，无法获得奖励！"); }

void AdsManager::failed(const std::string& text) {
    setHud(false);
    if (request_ != Request::Waiting) return;
    request_ = Request::Failed;
    prompt(text);
}

void AdsManager::showInser() {
    callHost([](plat::HostActivity& h) { h.ShowInterstitialAD(); });
}

int AdsManager::has_agree() { return App::getInt("has_agree", 0); }

void AdsManager::has_agree(int v) { App::setInt("has_agree", v); }

bool AdsManager::callHost(const std::function<void(plat::HostActivity&)>& call) {
    plat::HostActivity* host = plat::services().host;
    if (!host) return false;
    try {
        call(*host);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace Quen
