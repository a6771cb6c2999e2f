/*
 * Sets the text and colour of a battle's floating labels and sends them upwards. Both kinds share
 * `rise`, whose completion calls back `moveOver` to destroy the node, so a label needs no cleanup
 * by its creator.
 */
#include "Sp/SpNum.h"

#include <string>

#include "platform/Engine.h"
#include "platform/Node.h"

namespace Quen {

QUEN_REGISTER(SpNum);
QUEN_REGISTER(SpBuffNum);
QUEN_REGISTER(SpBullet);

namespace {
// Rises `height` units over half a second of battle time, then goes.
template <class T>
void rise(T* self, float height) {
    plat::Node* n = self->node();
    // The target is taken from the position at this moment, so the node must be placed before
    // `init` is called.
    plat::Vec3 to = n->pos;
    to.y += height;
    plat::engine().tweens().moveLocal(n, to, 0.5f)->onComplete([self] { self->moveOver(); });
}
}  // namespace

void SpNum::reflect(plat::Reflector& r) { plat::ref(r, "txt_num", txt_num); }

void SpNum::init(int t_num, int type) {
    if (type == 10) {
        txt_num->setText("+" + std::to_string(t_num));
        txt_num->setColor({0, 255, 0, 255});
    } else {
        // The number is printed as passed: -25 reads "-25", so any minus sign must come from the
        // caller.
        txt_num->setText(std::to_string(t_num));
        txt_num->setColor({255, 0, 0, 255});
    }
    rise(this, 50);
}

void SpNum::moveOver() { node()->destroy(); }

void SpBuffNum::reflect(plat::Reflector& r) { plat::ref(r, "txt_num", txt_num); }

void SpBuffNum::init(int type) {
    struct Look { const char* text; plat::Color color; };
    static const Look kLooks[] = {
        {"击晕", {255, 255, 0, 255}}, {"暴击", {255, 0, 0, 255}},   {"连击", {0, 255, 255, 255}},
        {"闪避", {255, 255, 255, 255}}, {"反击", {255, 100, 255, 255}},
    };
    // An unknown type keeps the template's text and colour but still rises and goes.
    if (type >= 0 && type < 5) {
        txt_num->setText(kLooks[type].text);
        txt_num->setColor(kLooks[type].color);
    }
    rise(this, 60);
}

void SpBuffNum::moveOver() { node()->destroy(); }

}  // namespace Quen
