#include "Img/ImgAllValue.h"

#include "App.h"
#include "Manager/CsvManager.h"
#include "platform/Types.h"

namespace Quen {

QUEN_REGISTER(ImgAllValue);

void ImgAllValue::reflect(plat::Reflector& r) { plat::ref(r, "txt_value", txt_value); }

void ImgAllValue::init(int index) {
    const std::string& name = cellText(tables().equip_value_data, index + 1, 0);
    // Already rounded to one decimal by the power formula: a whole value shows without decimals.
    const std::string value = plat::formatFloat(App::Instance()->getTotalValue(index));
    txt_value->setText(name + ": " + value + (index < 4 ? "" : "%"));
}

}  // namespace Quen
