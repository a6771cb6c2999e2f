/*
 * Routes the hub's two buttons: training opens without hiding the hub, and closing hides it from
 * the callback given to the fade.
 */
#include "UI/UI_Train.h"

#include "App/App.h"
#include "UI/UI_Change.h"
#include "UI/UI_WuHun.h"

namespace Quen {

QUEN_REGISTER(UI_Train);

void UI_Train::reflect(plat::Reflector& r) {
    r.handler("btnWuHun", [this](int) { btnWuHun(); });
    r.handler("btnClose", [this](int) { btnClose(); });
}

void UI_Train::btnWuHun() { App::Instance()->ui_wuhun->show(); }

void UI_Train::btnClose() {
    App::Instance()->ui_change->Show([this] { node()->hide(); });
}

}  // namespace Quen
