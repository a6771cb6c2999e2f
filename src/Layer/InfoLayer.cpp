#include "Layer/InfoLayer.h"

#include "App.h"
#include "Manager/CsvManager.h"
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
    const Grid& names = tables().equip_value_data;
    for (size_t i = 0; i < txt_info_role.size(); ++i) {
        const std::string& name = cellText(names, int(i) + 1, 0);
        txt_info_role[i]->setText(name + ": " + plat::formatFloat(app->getTotalValue(int(i))));
        // The stage opponent's values, whatever the battle.
        if (i < txt_info_enemy.size())
            txt_info_enemy[i]->setText(name + ": " + plat::formatFloat(app->getEnemyValue(int(i), 0)));
    }
}

void InfoLayer::btnClose() {
    plat::engine().timeScale = 1;
    node()->hide();
}

}  // namespace Quen
