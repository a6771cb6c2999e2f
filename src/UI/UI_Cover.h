#pragma once
// The title screen shown at every start, with its sound toggle and start button.
#include "platform/Component.h"
#include "platform/Node.h"

namespace Quen {

class UI_Cover : public plat::Component {
    QUEN_COMPONENT(UI_Cover)
public:
    void reflect(plat::Reflector& r) override;
    plat::Node* btn_set_on = nullptr;
    plat::Node* btn_set_off = nullptr;

    void show();
    void dealSet();
    void btnSet(int index);
    void btnStart();
};

}  // namespace Quen
