/*
 * Writes the given message into the box's label, then shows the box.
 */
#include "UI/UI_TS.h"

namespace Quen {

QUEN_REGISTER(UI_TS);

void UI_TS::reflect(plat::Reflector& r) {
    plat::ref(r, "txt_info", txt_info);
    Screen::reflect(r);
}

void UI_TS::show(const std::string& t_str) {
    txt_info->setText(t_str);
    node()->show();
}

}  // namespace Quen
