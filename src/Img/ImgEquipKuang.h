#pragma once
// An item card: frame, picture, level, coloured name, type and up to six value lines. It draws a
// forged piece (optionally compared with the worn one) or a contract won in the soul challenge.
#include <array>

#include "Manager/EquipManager.h"
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Widgets.h"

namespace Quen {

class ImgInfoValue;

class ImgEquipKuang : public plat::Component {
    QUEN_COMPONENT(ImgEquipKuang)
public:
    void reflect(plat::Reflector& r) override;

    plat::Picture* img_icon = nullptr;   // quality frame
    plat::Picture* img_equip = nullptr;
    plat::Label* txt_equip_lv = nullptr;
    plat::Label* txt_equip_name = nullptr;
    plat::Label* txt_equip_type = nullptr;
    // Lines 0 to 3 the attributes, 4 the battle chance (quality 2 and up), 5 the resistance
    // (quality 4 and up).
    std::array<ImgInfoValue*, 6> img_info_value{};

    // The piece drawn last.
    EquipData equipData;

    void init(const EquipData& t_data, const EquipData* currentData);
    void initHun(int hun_index);
};

}  // namespace Quen
