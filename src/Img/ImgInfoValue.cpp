#include "Img/ImgInfoValue.h"

#include "Manager/CsvManager.h"
#include "Rules/Power.h"
#include "UI/ValueText.h"

namespace Quen {

QUEN_REGISTER(ImgInfoValue);

namespace {
std::string valueName(int index) { return cellText(tables().equip_value_data, index + 1, 0); }
}  // namespace

void ImgInfoValue::reflect(plat::Reflector& r) {
    plat::ref(r, "img_up", img_up);
    plat::ref(r, "img_down", img_down);
    plat::ref(r, "txt_value", txt_value);
}

void ImgInfoValue::init(const EquipData& t_data, int index, const EquipData* currentData) {
    equipData = t_data;
    img_up->hide();
    img_down->hide();
    // Compared as shown: two pieces whose values read the same carry no arrow.
    const float value = rules::roundOneDecimal(t_data.getEquipValue(index));
    txt_value->setText(valueLine(index, value));
    if (!currentData) return;
    // The worn piece is valued for the same index whether or not it carries that effect.
    const float worn = rules::roundOneDecimal(currentData->getEquipValue(index));
    if (value > worn) img_up->show();
    else if (value < worn) img_down->show();
}

void ImgInfoValue::initHun(int hun_index, int index) {
    img_up->hide();
    img_down->hide();
    txt_value->setText(valueName(index) + ": " +
                       std::to_string(cellInt(tables().hun_data, index + 2, hun_index)));
}

}  // namespace Quen
