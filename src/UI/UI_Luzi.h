#pragma once
// The furnace (the "computer" in the game's texts): the odds of every quality at the current and the
// next level, the price of the next level, and an upgrade for cash or for a rewarded video. The forge
// reads the level at every draw, so an upgrade changes the odds from the next forge on.
#include <array>
#include <vector>

#include "UI/Screen.h"
#include "platform/Widgets.h"

namespace Quen {

class UI_Luzi : public Screen {
    QUEN_COMPONENT(UI_Luzi)
public:
    void reflect(plat::Reflector& r) override;

    // Number of furnace levels; the highest stored level is MAX_LV - 1. Set by the scene: without it
    // the furnace stands at its top and offers no upgrade, rather than guessing a count of levels.
    int MAX_LV = 0;
    std::array<plat::Label*, 2> txt_level{};  // current level, next level
    // One row per quality, in quality order. Each row is found through its children by name:
    // "txt_name", and "img_k0" / "img_k1" (current / next level) each holding a "txt_value".
    std::vector<plat::Node*> levelObj;
    plat::Node* btn_up = nullptr;
    plat::Node* btn_video = nullptr;
    plat::Label* txt_need = nullptr;

    void dealLuzi();
    void btnUp();
    void btnVideo();
    void UpSuccess();

    // Whether the furnace stands at its last level (no next level to show or to buy).
    bool atTop() const;

protected:
    void redraw() override { dealLuzi(); }
};

}  // namespace Quen
