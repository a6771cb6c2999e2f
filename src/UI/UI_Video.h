#pragma once
// The confirmation dialog through which every screen of the main game asks for a rewarded video.
#include "UI/Screen.h"
#include "platform/Widgets.h"

namespace Quen {

class UI_Video : public Screen {
    QUEN_COMPONENT(UI_Video)
public:
    void reflect(plat::Reflector& r) override;

    plat::Label* txt_info = nullptr;
    plat::Callback video_action;

    void show(const std::string& t_str, plat::Callback action);
    void btnVideo();
    void videoSuccess();
};

}  // namespace Quen
