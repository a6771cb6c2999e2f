#pragma once
// One equipment slot of the main screen: the worn piece of one item type (or the contract slot),
// its quality frame, picture and level, and the effect that greets a newly taken piece.
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Widgets.h"

namespace Quen {

class ParEfx;

class ImgItem : public plat::Component {
    QUEN_COMPONENT(ImgItem)
public:
    // The slot that shows the highest contract won instead of a piece.
    static constexpr int kContractSlot = 16;

    void reflect(plat::Reflector& r) override;

    // ---- scene fields
    int item_index = 0;                   // item type shown here, or kContractSlot
    plat::Label* txt_name = nullptr;      // the slot's name, shown while it is empty
    plat::Picture* img_icon = nullptr;    // quality frame
    plat::Picture* img_equip = nullptr;   // piece picture
    plat::Label* txt_equip_lv = nullptr;
    ParEfx* par_get = nullptr;            // new-piece effect

    // Position in the worn list of the piece shown, or -1.
    int equip_index = -1;

    // Draws the slot from the worn list; with `arrivals`, a piece new in it plays its effect (once:
    // the flag is cleared and saved).
    void init(bool arrivals = true);
    void dealItem(bool arrivals = true);
    void makeEfxGet();
    void btnPress();
};

}  // namespace Quen
