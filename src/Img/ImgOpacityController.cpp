/*
 * Moves the alpha of the node's OpacityGroup up and down, reversing when it reaches a turning
 * point.
 */
#include "Img/ImgOpacityController.h"

#include <algorithm>

namespace Quen {

QUEN_REGISTER(ImgOpacityController);

void ImgOpacityController::reflect(plat::Reflector& r) {
    r.field("minOpacity", minOpacity);
    r.field("maxOpacity", maxOpacity);
    r.field("changeSpeed", changeSpeed);
    r.field("increasing", increasing);
}

void ImgOpacityController::start() {
    canvasGroup = node()->get<plat::OpacityGroup>();
    if (!canvasGroup) canvasGroup = node()->add<plat::OpacityGroup>();
}

void ImgOpacityController::fixedTick(float step) {
    if (!canvasGroup || (holdWhileShown && holdWhileShown->shownInTree())) return;
    float& a = canvasGroup->alpha;
    if (increasing) {
        // The clamp caps alpha at 1, so a maxOpacity above 1 would never be reached and the rise
        // would never reverse. With the defaults, 0.8 to 1.0 takes 0.2 / 0.5 = 0.4 of step time.
        a = std::min(1.0f, a + changeSpeed * step);
        if (a >= maxOpacity) increasing = false;
    } else {
        a = std::max(0.0f, a - changeSpeed * step);
        if (a <= minOpacity) increasing = true;
    }
}

}  // namespace Quen
