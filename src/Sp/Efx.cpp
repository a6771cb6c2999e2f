#include "Sp/Efx.h"

namespace Quen {

QUEN_REGISTER(Efx);

void Efx::reflect(plat::Reflector& r) {
    plat::ref(r, "sp_efx", sp_efx);
    r.field("str_efx", str_efx);
}

void Efx::init() {
    sp_efx->setListener([this](const std::string& type) { EventHandler(type); });
    sp_efx->play(str_efx, 1);
}

void Efx::EventHandler(const std::string& type) {
    if (type != "complete" || node()->destroyed()) return;
    // Nothing may reach this effect once its node is gone.
    sp_efx->setListener(nullptr);
    node()->destroy();
}

}  // namespace Quen
