#include "UI/UI_Video.h"

#include "Manager/AdsManager.h"

namespace Quen {

QUEN_REGISTER(UI_Video);

void UI_Video::reflect(plat::Reflector& r) {
    plat::ref(r, "txt_info", txt_info);
    r.handler("btnVideo", [this](int) { btnVideo(); });
    Screen::reflect(r);
}

void UI_Video::show(const std::string& t_str, plat::Callback action) {
    node()->show();
    txt_info->setText(t_str);
    video_action = std::move(action);
}

void UI_Video::btnVideo() {
    // The dialog stays open while the host works: after a failed or skipped video the player can try
    // again or close it. What is paid is whatever the dialog holds when the success arrives.
    if (auto* ads = AdsManager::Instance()) ads->ShowRewardVideo([this] { videoSuccess(); });
}

void UI_Video::videoSuccess() {
    node()->hide();
    // A copy: the reward may open this dialog again with a new one.
    plat::Callback reward = video_action;
    if (reward) reward();
}

}  // namespace Quen
