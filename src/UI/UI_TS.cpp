#include "UI/UI_TS.h"

namespace Quen {

QUEN_REGISTER(UI_TS);

void UI_TS::reflect(plat::Reflector& r) {
    plat::ref(r, "txt_info", txt_info);
    plat::ref(r, "efx", efx);
    Screen::reflect(r);
}

void UI_TS::show(const std::string& t_str) {
    txt_info->setText(t_str);
    if (efx) efx->node()->hide();  // a plain prompt, or a celebration closed before its end
    node()->show();
}

void UI_TS::showCelebrated(const std::string& t_str) {
    show(t_str);
    efx->node()->show();
    efx->setListener([this](const std::string& event) {
        if (event == "complete") efx->node()->hide();
    });
    efx->play("promote", 1);
}

}  // namespace Quen
