#pragma once
// The school hub, opened from its button on the main screen: the ways to the contract challenge and
// to the colleagues. Leaving it fades back to the main screen.
#include "UI/Screen.h"

namespace Quen {

class UI_School : public Screen {
    QUEN_COMPONENT(UI_School)
public:
    void reflect(plat::Reflector& r) override;

    void btnHunHuan();
    void btnPartner();
    // Hides the hub under the fade transition.
    void btnClose();
};

}  // namespace Quen
