/*
 * Draws one ring from the ring table, picked by hun_index. Icon, name and colour are set in every
 * case, with the not-won notice showing. Only a ring already won goes on to fill its bonus lines
 * and swap the notice for them.
 */
#include "Img/ImgHunInfo.h"

#include "App/App.h"
#include "Manager/CsvManager.h"
#include "Manager/EquipManager.h"
#include "Manager/ResManager.h"
#include "Rules/Training.h"

namespace Quen {

QUEN_REGISTER(ImgHunInfo);

void ImgHunInfo::reflect(plat::Reflector& r) {
    using plat::ref;
    r.field("hun_index", hun_index);
    ref(r, "img_equip", img_equip);
    ref(r, "txt_name", txt_name);
    ref(r, "txt_no", txt_no);
    ref(r, "txt_get", txt_get);
    ref(r, "value_layer", value_layer);
    ref(r, "txt_value", txt_value);
}

void ImgHunInfo::init() {
    const Grid& rings = tables().hun_data;
    if (const ResManager* res = ResManager::Instance())
        img_equip->setAsset(ResManager::pictureAt(res->res_hun_icon, hun_index));
    txt_name->setText(cellText(rings, 0, hun_index));
    txt_name->setColor(qualityColor(cellInt(rings, 6, hun_index) - 1));
    txt_get->hide();
    value_layer->hide();
    txt_no->show();
    // Rings are won in index order: with 3 won, indexes 0 to 2 pass and index 3 stops here.
    if (hun_index >= rules::hunRingsWon(tables(), App::hun_level())) return;
    const Grid& names = tables().equip_value_data;
    for (size_t i = 0; i < txt_value.size(); ++i)
        txt_value[i]->setText(cellText(names, int(i) + 1, 0) + ": " + std::to_string(cellInt(rings, int(i) + 2, hun_index)));
    txt_get->show();
    value_layer->show();
    txt_no->hide();
}

}  // namespace Quen
