/*
 * Fills one shared card with a piece or a contract; each entry point sets the contract frame
 * itself, since the other may have left it changed.
 */
#include "UI/UI_Info.h"

#include "Img/ImgEquipKuang.h"

namespace Quen {

QUEN_REGISTER(UI_Info);

void UI_Info::reflect(plat::Reflector& r) {
    plat::ref(r, "imgEquipK", imgEquipK);
    plat::ref(r, "img_hun_kuang", img_hun_kuang);
    Screen::reflect(r);
}

void UI_Info::show(const EquipData& t_data) {
    node()->show();
    img_hun_kuang->hide();
    imgEquipK->init(t_data, nullptr);
}

void UI_Info::showHun(int t_level) {
    node()->show();
    img_hun_kuang->show();
    imgEquipK->initHun(t_level);
}

}  // namespace Quen
