#include "Sp/ParEfx.h"

namespace Quen {

QUEN_REGISTER(ParEfx);

void ParEfx::awake() {
    // Also runs on every clone, so a copied effect listens to its own burst.
    if (auto* burst = node()->get<plat::ParticleBurst>()) burst->setStoppedListener([this] { onStopped(); });
}

void ParEfx::onStopped() {
    // A copy: the callback may hand this effect its next callback.
    plat::Callback act = action;
    if (act) act();
    node()->hide();
}

}  // namespace Quen
