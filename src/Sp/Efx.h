#pragma once
// One-shot effect: plays its animation once and destroys its node at the end.
#include "platform/Anim.h"
#include "platform/Component.h"
#include "platform/Node.h"

namespace Quen {

class Efx : public plat::Component {
    QUEN_COMPONENT(Efx)
public:
    void reflect(plat::Reflector& r) override;
    plat::SkeletonAnim* sp_efx = nullptr;
    std::string str_efx;
    void init();
    void EventHandler(const std::string& type);
};

}  // namespace Quen
