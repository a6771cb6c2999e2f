#pragma once
// The values panel of the battle screen: both fighters' sixteen values side by side. Opening it pauses
// the battle (time scale 0); closing it goes on at normal speed.
#include <vector>

#include "platform/Component.h"
#include "platform/Widgets.h"

namespace Quen {

class InfoLayer : public plat::Component {
    QUEN_COMPONENT(InfoLayer)
public:
    void reflect(plat::Reflector& r) override;
    std::vector<plat::Label*> txt_info_role;   // the player's values, by value index
    std::vector<plat::Label*> txt_info_enemy;  // the stage opponent's, at least as many

    void show();
    void btnClose();
};

}  // namespace Quen
