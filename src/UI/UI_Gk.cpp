/*
 * Shows the next stage's opponent and number from the stored chapter and stage indexes, and its
 * button closes the screen and starts a battle of kind 0.
 */
#include "UI/UI_Gk.h"

#include "App/App.h"
#include "Sp/SpRole.h"
#include "UI/UI_Battle.h"

namespace Quen {

QUEN_REGISTER(UI_Gk);

void UI_Gk::reflect(plat::Reflector& r) {
    plat::ref(r, "sp_role", sp_role);
    plat::ref(r, "txt_gk", txt_gk);
    Screen::reflect(r);
    r.handler("btnBattle", [this](int) { btnBattle(); });
}

void UI_Gk::redraw() {
    // The ten opponents' pictures repeat in every chapter.
    sp_role->init(false, App::small_gk_index(), 0);
    // Both indexes count from 0, so 0 and 0 read "1 - 1"; 1LL keeps the largest chapter index from
    // overflowing.
    txt_gk->setText(std::to_string(App::big_gk_index() + 1LL) + " - " + std::to_string(App::small_gk_index() + 1));
}

void UI_Gk::btnBattle() {
    node()->hide();
    App::Instance()->ui_battle->show(0);
}

}  // namespace Quen
