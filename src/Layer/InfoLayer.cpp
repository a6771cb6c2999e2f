/*
 * Fills both fighters' value columns from App each time the panel opens and stops the engine's
 * clock until btnClose runs, so show on its own leaves the game at time scale 0.
 */
#include "Layer/InfoLayer.h"

#include "App/App.h"
#include "UI/ValueText.h"
#include "platform/Engine.h"

namespace Quen {

QUEN_REGISTER(InfoLayer);

void InfoLayer::reflect(plat::Reflector& r) {
    plat::ref(r, "txt_info_role", txt_info_role);
    plat::ref(r, "txt_info_enemy", txt_info_enemy);
    r.handler("btnClose", [this](int) { btnClose(); });
}

void InfoLayer::show() {
    plat::engine().timeScale = 0;
    node()->show();
    const App* app = App::Instance();
    // The player's labels set the length of the loop, and label i takes value index i in both
    // columns.
    for (size_t i = 0; i < txt_info_role.size(); ++i) {
        const int index = int(i);
        txt_info_role[i]->setText(valueLine(index, app->getTotalValue(index)));
        // The stage opponent's values, whatever the battle.
        if (i < txt_info_enemy.size()) txt_info_enemy[i]->setText(valueLine(index, app->getEnemyValue(index, 0)));
    }
}

void InfoLayer::btnClose() {
    plat::engine().timeScale = 1;
    node()->hide();
}

}  // namespace Quen
