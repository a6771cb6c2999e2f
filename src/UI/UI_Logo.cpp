/*
 * Acts on the consent buttons: accepting stores the consent before the host is asked to start its
 * SDK, and refusing quits where the platform provides that.
 */
#include "UI/UI_Logo.h"

#include "Manager/AdsManager.h"
#include "platform/Engine.h"

namespace Quen {

QUEN_REGISTER(UI_Logo);

void UI_Logo::reflect(plat::Reflector& r) {
    r.handler("btnPress", [this](int i) { btnPress(i); });
}

void UI_Logo::btnPress(int index) {
    if (index == 1) {
        AdsManager::has_agree(1);
        node()->hide();
        AdsManager::callHost([](plat::HostActivity& h) { h.initGameSDK(); });
    } else if (index == 0) {
        if (auto& quit = plat::services().quit) quit();
    }
}

}  // namespace Quen
