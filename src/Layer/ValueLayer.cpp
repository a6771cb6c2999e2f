/*
 * Joins each value's name from the item value table with the bonus App works out for the same
 * index.
 */
#include "Layer/ValueLayer.h"

#include "App/App.h"
#include "Manager/CsvManager.h"

namespace Quen {

QUEN_REGISTER(ValueLayer);

void ValueLayer::reflect(plat::Reflector& r) { plat::ref(r, "txt_value", txt_value); }

void ValueLayer::init(int t_type) {
    if (t_type != 0) return;
    const Grid& names = tables().equip_value_data;
    for (size_t i = 0; i < txt_value.size(); ++i) {
        const int index = int(i);
        // Value index 3 reads name entry 4 and stays in points; index 4 reads entry 5 and is the
        // first to end in a percent sign.
        txt_value[i]->setText(cellText(names, index + 1, 0) + " + " + std::to_string(App::getWuHunValue(index)) +
                              (index >= 4 ? "%" : ""));
    }
}

}  // namespace Quen
