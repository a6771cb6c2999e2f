/*
 * Draws an item card from either an equipment piece or a contract. Both paths hide every value
 * line first and then show only the ones that apply, so a reused card keeps no line of the item
 * before it. The contract path also hides the level label, which the piece path has to show again.
 */
#include "Img/ImgEquipKuang.h"

#include "Img/ImgInfoValue.h"
#include "Manager/CsvManager.h"
#include "Manager/ResManager.h"

namespace Quen {

QUEN_REGISTER(ImgEquipKuang);

void ImgEquipKuang::reflect(plat::Reflector& r) {
    using plat::ref;
    ref(r, "img_icon", img_icon);
    ref(r, "img_equip", img_equip);
    ref(r, "txt_equip_lv", txt_equip_lv);
    ref(r, "txt_equip_name", txt_equip_name);
    ref(r, "txt_equip_type", txt_equip_type);
    ref(r, "img_info_value", img_info_value);
}

void ImgEquipKuang::init(const EquipData& t_data, const EquipData* currentData) {
    equipData = t_data;
    img_icon->setAsset(t_data.quality_sprite());
    img_equip->setAsset(t_data.equip_sprite());
    txt_equip_lv->setText(std::to_string(t_data.equip_lv) + "级");
    txt_equip_lv->node()->show();
    txt_equip_name->setText("【" + t_data.quality_name() + "】" + t_data.equip_name());
    txt_equip_name->setColor(qualityColor(t_data.equip_quality));
    txt_equip_type->setText(t_data.type_name());

    for (ImgInfoValue* line : img_info_value) line->node()->hide();
    for (int i = 0; i < 4; ++i) {
        img_info_value[size_t(i)]->node()->show();
        img_info_value[size_t(i)]->init(t_data, i, currentData);
    }
    if (t_data.equip_quality > 1) {
        img_info_value[4]->node()->show();
        img_info_value[4]->init(t_data, t_data.battle_index + 4, currentData);
    }
    // Here the offset is 10, so buff_index 1 asks for value 11.
    if (t_data.equip_quality > 3) {
        img_info_value[5]->node()->show();
        img_info_value[5]->init(t_data, t_data.buff_index + 10, currentData);
    }
}

// equipData is not touched here, so it still holds the last piece after a contract is drawn.
void ImgEquipKuang::initHun(int hun_index) {
    // A contract keeps whatever frame the card had: contracts have no quality frame of their own.
    if (const ResManager* res = ResManager::Instance())
        img_equip->setAsset(ResManager::pictureAt(res->res_hun_icon, hun_index));
    txt_equip_lv->node()->hide();
    const Grid& rings = tables().hun_data;
    txt_equip_name->setText(cellText(rings, 0, hun_index));
    // The table counts contract qualities from 1.
    txt_equip_name->setColor(qualityColor(cellInt(rings, 6, hun_index) - 1));
    txt_equip_type->setText("合同");

    for (ImgInfoValue* line : img_info_value) line->node()->hide();
    for (int i = 0; i < 4; ++i) {
        img_info_value[size_t(i)]->node()->show();
        img_info_value[size_t(i)]->initHun(hun_index, i);
    }
}

}  // namespace Quen
