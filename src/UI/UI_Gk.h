#pragma once
// The stage select: the next stage to win ("chapter - stage") with its opponent's picture, and the
// button that starts its battle. Chapters have ten stages; only a won stage moves them on.
#include "UI/Screen.h"
#include "platform/Widgets.h"

namespace Quen {

class SpRole;

class UI_Gk : public Screen {
    QUEN_COMPONENT(UI_Gk)
public:
    void reflect(plat::Reflector& r) override;
    SpRole* sp_role = nullptr;  // preview of the opponent, no bar
    plat::Label* txt_gk = nullptr;

    void btnBattle();

protected:
    void redraw() override;
};

}  // namespace Quen
