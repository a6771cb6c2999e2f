#pragma once
// The recruiting hub: the way to both recruit screens, which open over it and close back onto it.
// It is reached from the recruit screen and leaves through the fade transition.
#include "platform/Component.h"

namespace Quen {

class UI_AllQiyu : public plat::Component {
    QUEN_COMPONENT(UI_AllQiyu)
public:
    void reflect(plat::Reflector& r) override;
    void show();
    void btnYaoShou();
    void btnPet();
    // Hidden behind the full cover of the transition.
    void btnClose();
};

}  // namespace Quen
