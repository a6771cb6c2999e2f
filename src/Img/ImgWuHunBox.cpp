/*
 * Shows either the opened or the can-get node, by comparing box_index with the star level; the
 * lock stays hidden.
 */
#include "Img/ImgWuHunBox.h"

#include "App/App.h"

namespace Quen {

QUEN_REGISTER(ImgWuHunBox);

void ImgWuHunBox::reflect(plat::Reflector& r) {
    using plat::ref;
    ref(r, "img_can_get", img_can_get);
    ref(r, "img_lock", img_lock);
    ref(r, "img_open", img_open);
    r.field("box_index", box_index);
    r.handler("btnPress", [this](int) { btnPress(); });
}

void ImgWuHunBox::init() {
    img_lock->hide();
    // At star level 2, boxes 0 and 1 are open and box 2 waits.
    const bool opened = box_index < App::wuhun_star_lv();
    img_open->setShown(opened);
    img_can_get->setShown(!opened);
}

}  // namespace Quen
