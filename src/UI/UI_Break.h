#pragma once
// Promotion: lifts the character from the last level of its tier into the next tier, for cash or for
// a rewarded video. The tier table has one row per tier: name, level text and the price of leaving it.
#include <array>

#include "UI/Screen.h"
#include "platform/Widgets.h"

namespace Quen {

class UI_Break : public Screen {
    QUEN_COMPONENT(UI_Break)
public:
    void reflect(plat::Reflector& r) override;

    std::array<plat::Label*, 2> txt_name{};   // current tier, next tier
    std::array<plat::Label*, 2> txt_level{};  // their level texts
    plat::Label* txt_need = nullptr;          // the price
    plat::Node* btn_break = nullptr;          // promotion for cash
    plat::Node* btn_video = nullptr;          // promotion for a video

    void btnBreak();
    void btnVideo();
    void breakSuccess();

    // Whether the tier table has a row for the tier after the current one.
    static bool hasNextTier();

protected:
    void redraw() override;
};

}  // namespace Quen
