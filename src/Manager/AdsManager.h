#pragma once
// The one bridge between the game and the host that shows ads: asks for a rewarded video, keeps the
// reward to pay, shows the waiting node while the host works and receives the host's three results.
#include <functional>
#include <string>

#include "App/Singleton.h"
#include "platform/Host.h"
#include "platform/Types.h"

namespace Quen {

class AdsManager : public Singleton<AdsManager> {
    QUEN_COMPONENT(AdsManager)
public:
    void awake() override;
    void reflect(plat::Reflector& r) override;

    // Reward of the most recent request; replaced by every request, never cleared.
    plat::Callback actVideo;

    void ShowRewardVideo(plat::Callback t_act);
    // Results, called by the host through the engine's queue (by name) or by debug mode.
    void videoSuccess();
    void hideLoad();
    void hideLoadSkip();
    void showInser();

    static int has_agree();
    static void has_agree(int v);

    // Calls the host, swallowing any failure of the call (no host, an error inside it).
    // Returns false when the call failed.
    static bool callHost(const std::function<void(plat::HostActivity&)>& call);

private:
    // Where the latest request stands. The host names no request in its answers, so each answer is
    // taken for the latest one. A request pays at most once; a success after a failed load or a skip
    // still pays (the player did see the video), but any answer after the payment, and a second
    // failure, is a repeat: it takes the waiting node down and nothing else, no prompt, no reward.
    enum class Request { None, Waiting, Failed, Paid };
    Request request_ = Request::None;
    // Takes the waiting node down; shows `text` only when the latest request was still waiting.
    void failed(const std::string& text);
};

}  // namespace Quen
