/*
 * Switches portraits by hiding every one before checking the index, so a bad index leaves the
 * element blank.
 */
#include "Sp/SpPartner.h"

namespace Quen {

QUEN_REGISTER(SpPartner);

void SpPartner::reflect(plat::Reflector& r) { plat::ref(r, "partner", partner); }

void SpPartner::init(int index, float t_scale) {
    for (plat::Node* n : partner) n->hide();
    if (index < 0 || size_t(index) >= partner.size()) return;
    plat::Node* n = partner[size_t(index)];
    n->show();
    n->scale = {t_scale, t_scale};
}

}  // namespace Quen
