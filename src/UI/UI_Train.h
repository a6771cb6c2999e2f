#pragma once
// The training hub, opened from the main menu through the fade transition: the way to the martial
// soul training. Leaving it fades back to the main screen.
#include "UI/Screen.h"

namespace Quen {

class UI_Train : public Screen {
    QUEN_COMPONENT(UI_Train)
public:
    void reflect(plat::Reflector& r) override;

    void btnWuHun();
    // Hides the hub under the fade transition.
    void btnClose();
};

}  // namespace Quen
