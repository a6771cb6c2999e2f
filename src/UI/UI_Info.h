#pragma once
// The detail dialog of a worn piece, or of the highest contract won.
#include "Manager/EquipManager.h"
#include "UI/Screen.h"

namespace Quen {

class ImgEquipKuang;

class UI_Info : public Screen {
    QUEN_COMPONENT(UI_Info)
public:
    void reflect(plat::Reflector& r) override;

    ImgEquipKuang* imgEquipK = nullptr;
    plat::Node* img_hun_kuang = nullptr;  // the contract frame, shown only for a contract

    void show(const EquipData& t_data);
    void showHun(int t_level);
};

}  // namespace Quen
