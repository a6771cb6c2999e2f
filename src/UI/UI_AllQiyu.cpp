/*
 * Opens either recruit screen over a hub that stays shown beneath it; closing gives the fade a
 * callback that hides the node, so the hub stays visible until the transition runs that callback.
 */
#include "UI/UI_AllQiyu.h"

#include "App/App.h"
#include "UI/UI_Change.h"
#include "UI/UI_Pet.h"
#include "UI/UI_Qiyu.h"
#include "platform/Node.h"

namespace Quen {

QUEN_REGISTER(UI_AllQiyu);

void UI_AllQiyu::reflect(plat::Reflector& r) {
    r.handler("btnYaoShou", [this](int) { btnYaoShou(); });
    r.handler("btnPet", [this](int) { btnPet(); });
    r.handler("btnClose", [this](int) { btnClose(); });
}

void UI_AllQiyu::show() { node()->show(); }

void UI_AllQiyu::btnYaoShou() { App::Instance()->ui_qiyu->show(); }

void UI_AllQiyu::btnPet() { App::Instance()->ui_pet->show(); }

void UI_AllQiyu::btnClose() {
    App::Instance()->ui_change->Show([] { App::Instance()->ui_all_qy->node()->hide(); });
}

}  // namespace Quen
