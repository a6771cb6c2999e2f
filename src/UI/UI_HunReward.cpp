/*
 * Refills every ring card on each redraw, so the list follows the current state when opened.
 */
#include "UI/UI_HunReward.h"

#include "Img/ImgHunInfo.h"

namespace Quen {

QUEN_REGISTER(UI_HunReward);

void UI_HunReward::reflect(plat::Reflector& r) {
    plat::ref(r, "img_hun_info", img_hun_info);
    Screen::reflect(r);
}

void UI_HunReward::redraw() {
    for (ImgHunInfo* card : img_hun_info) card->init();
}

}  // namespace Quen
