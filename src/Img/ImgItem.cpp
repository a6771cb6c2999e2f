#include "Img/ImgItem.h"

#include "App/App.h"
#include "Manager/CsvManager.h"
#include "Manager/ResManager.h"
#include "Rules/Training.h"
#include "Sp/ParEfx.h"
#include "UI/UI_Hun.h"
#include "UI/UI_Info.h"
#include "UI/UI_School.h"
#include "platform/Anim.h"

namespace Quen {

QUEN_REGISTER(ImgItem);

void ImgItem::reflect(plat::Reflector& r) {
    using plat::ref;
    r.field("item_index", item_index);
    ref(r, "txt_name", txt_name);
    ref(r, "img_icon", img_icon);
    ref(r, "img_equip", img_equip);
    ref(r, "txt_equip_lv", txt_equip_lv);
    ref(r, "par_get", par_get);
    r.field("equip_index", equip_index);
    r.handler("btnPress", [this](int) { btnPress(); });
}

void ImgItem::init(bool arrivals) {
    if (const ResManager* res = ResManager::Instance()) txt_name->setText(ResManager::textAt(res->str_kuang, item_index));
    par_get->node()->hide();
    dealItem(arrivals);
}

void ImgItem::dealItem(bool arrivals) {
    txt_name->node()->show();
    img_icon->node()->hide();
    img_equip->node()->hide();
    txt_equip_lv->node()->hide();
    equip_index = -1;

    App* app = App::Instance();
    auto& list = app->equipManager->equip_list;
    for (size_t i = 0; i < list.size(); ++i) {
        EquipData& piece = list[i];
        if (piece.equip_type != item_index) continue;
        equip_index = int(i);
        txt_name->node()->hide();
        img_icon->node()->show();
        img_equip->node()->show();
        txt_equip_lv->node()->show();
        img_icon->setAsset(piece.quality_sprite());
        img_equip->setAsset(piece.equip_sprite());
        txt_equip_lv->setText(std::to_string(piece.equip_lv) + "级");
        // The arrival effect plays once per piece: the flag is cleared and saved as it plays, so a
        // restart in between does not play it again.
        if (arrivals && piece.is_new_get == 1) {
            piece.is_new_get = 0;
            app->SaveEquipData();
            makeEfxGet();
        }
    }

    // The contract slot shows the last ring won; a stored level past the last ring shows the last.
    const int rings = rules::hunRingsWon(tables(), App::hun_level());
    if (item_index == kContractSlot && rings > 0) {
        txt_name->node()->hide();
        img_icon->node()->hide();
        txt_equip_lv->node()->hide();
        img_equip->node()->show();
        if (const ResManager* res = ResManager::Instance())
            img_equip->setAsset(ResManager::pictureAt(res->res_hun_icon, rings - 1));
    }
}

void ImgItem::makeEfxGet() {
    par_get->node()->show();
    if (auto* burst = par_get->node()->get<plat::ParticleBurst>()) burst->play();
    par_get->init([this] { par_get->node()->hide(); });
}

void ImgItem::btnPress() {
    App* app = App::Instance();
    if (item_index == kContractSlot) {
        if (const int rings = rules::hunRingsWon(tables(), App::hun_level()); rings > 0) {
            app->ui_info->showHun(rings - 1);
        } else if (app->ui_school && app->ui_hun) {
            // No contract yet: the slot leads to where contracts are won, the contract challenge of
            // the school, opened over the school so that leaving it shows the way there.
            app->ui_school->show();
            app->ui_hun->show();
        }
        return;
    }
    if (equip_index >= 0 && size_t(equip_index) < app->equipManager->equip_list.size())
        app->ui_info->show(app->equipManager->equip_list[size_t(equip_index)]);
}

}  // namespace Quen
