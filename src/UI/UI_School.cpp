/*
 * Routes the hub's buttons. The two ways onward open their screen without hiding the hub, while
 * closing hands the hide to the fade transition as a callback, so the hub stays shown until the
 * transition calls it.
 */
#include "UI/UI_School.h"

#include "App/App.h"
#include "UI/UI_Change.h"
#include "UI/UI_Hun.h"
#include "UI/UI_Partner.h"

namespace Quen {

QUEN_REGISTER(UI_School);

void UI_School::reflect(plat::Reflector& r) {
    r.handler("show", [this](int) { show(); });
    r.handler("btnHunHuan", [this](int) { btnHunHuan(); });
    r.handler("btnPartner", [this](int) { btnPartner(); });
    r.handler("btnClose", [this](int) { btnClose(); });
}

void UI_School::btnHunHuan() { App::Instance()->ui_hun->show(); }

void UI_School::btnPartner() { App::Instance()->ui_partner->show(); }

void UI_School::btnClose() {
    App::Instance()->ui_change->Show([this] { node()->hide(); });
}

}  // namespace Quen
