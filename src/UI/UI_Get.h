#pragma once
// The result dialog of a forge: draws a new piece, shows it beside the worn piece of its type, and
// lets the player wear it, swap it for the worn piece, or break it down. Each choice grants
// experience; only wearing and swapping keep the piece.
#include <array>

#include "Manager/EquipManager.h"
#include "platform/Component.h"
#include "platform/Node.h"

namespace Quen {

class ImgEquipKuang;

class UI_Get : public plat::Component {
    QUEN_COMPONENT(UI_Get)
public:
    void reflect(plat::Reflector& r) override;

    plat::Node* btn_fenjie = nullptr;  // break down (btnGet 0), always offered
    plat::Node* btn_change = nullptr;  // swap (btnGet 1), while a piece of the type is worn
    plat::Node* btn_equip = nullptr;   // wear (btnGet 2), while none is worn
    // Card 0: the new piece; card 1: the worn piece of the same type.
    std::array<ImgEquipKuang*, 2> imgEquipK{};

    // The pending piece, not in the worn list until it is worn or swapped in.
    EquipData get_equip_data;
    // Position in the worn list of the piece of the same type, or -1.
    int hasEquipIndex = -1;

    // Draws a new piece and shows the choice; the piece is stored as waiting (App::kWaitingPieceKey).
    void show();
    // Shows the choice again for the stored waiting piece, when there is one and the dialog is not
    // up: the start after a game ended with the dialog up. False when no piece waits.
    bool showWaiting();
    void btnGet(int index);

private:
    // Shows the choice for `piece` beside the worn piece of its type.
    void present(const EquipData& piece);
};

}  // namespace Quen
