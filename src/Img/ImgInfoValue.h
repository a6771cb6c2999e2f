#pragma once
// One value line of an item card: "name: value", with an arrow when the piece is compared with the
// worn one.
#include "Manager/EquipManager.h"
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Widgets.h"

namespace Quen {

class ImgInfoValue : public plat::Component {
    QUEN_COMPONENT(ImgInfoValue)
public:
    void reflect(plat::Reflector& r) override;

    plat::Node* img_up = nullptr;
    plat::Node* img_down = nullptr;
    plat::Label* txt_value = nullptr;

    // The piece drawn last.
    EquipData equipData;

    // Value `index` of `t_data`; against `currentData` (null: no comparison) an arrow shows whether
    // the new value is greater or smaller. Equal values show no arrow.
    void init(const EquipData& t_data, int index, const EquipData* currentData);
    // Attribute `index` (0 to 3) of contract `hun_index`.
    void initHun(int hun_index, int index);
};

}  // namespace Quen
