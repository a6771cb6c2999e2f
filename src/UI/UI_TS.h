#pragma once
// The one prompt box: shows a message until the player closes it; a second prompt replaces the text.
#include "UI/Screen.h"
#include "platform/Anim.h"
#include "platform/Widgets.h"

namespace Quen {

class UI_TS : public Screen {
    QUEN_COMPONENT(UI_TS)
public:
    void reflect(plat::Reflector& r) override;
    plat::Label* txt_info = nullptr;
    plat::SkeletonAnim* efx = nullptr;  // shown only while it plays
    void show(const std::string& t_str);
    // The prompt opening with its celebration, played over the dimmer so that it is seen at full
    // brightness (a promotion's rings), then hidden.
    void showCelebrated(const std::string& t_str);
};

}  // namespace Quen
