#pragma once
// The consent screen shown over the cover until the player accepts it.
#include "platform/Component.h"
#include "platform/Node.h"

namespace Quen {

class UI_Logo : public plat::Component {
    QUEN_COMPONENT(UI_Logo)
public:
    void reflect(plat::Reflector& r) override;
    void btnPress(int index);  // 1 accept, 0 refuse
};

}  // namespace Quen
