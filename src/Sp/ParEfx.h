#pragma once
// A particle burst that reports when it has stopped: runs its callback, then hides its node.
#include "platform/Anim.h"
#include "platform/Component.h"
#include "platform/Node.h"

namespace Quen {

class ParEfx : public plat::Component {
    QUEN_COMPONENT(ParEfx)
public:
    void awake() override;
    // A copy waits for its own init: the original's action belongs to the original's caller.
    void onClone() override { action = nullptr; }
    plat::Callback action;
    void init(plat::Callback t_act) { action = std::move(t_act); }
    // The stopped notification of the burst on the same node.
    void onStopped();
};

}  // namespace Quen
