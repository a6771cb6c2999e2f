#pragma once
// The contract challenge: the current contract's boss and ring, the damage dealt to it so far, and the
// battles. A battle cannot be won outright; its damage adds up in `hun_damage`, and the ring is
// awarded when this screen next opens with the need reached (so a need reached in battle is settled
// once the player leaves the battle's panel). One battle a day is free, each further one costs a
// video. With every ring won the screen shows no boss and no battle.
#include "UI/Screen.h"
#include "platform/Anim.h"
#include "platform/Sound.h"
#include "platform/Widgets.h"

namespace Quen {

class SpRole;
class UI_HunReward;

class UI_Hun : public Screen {
    QUEN_COMPONENT(UI_Hun)
public:
    void reflect(plat::Reflector& r) override;

    // ---- scene fields
    plat::Label* txt_damage = nullptr;
    plat::Picture* img_damage = nullptr;  // progress, by fill amount
    plat::Label* txt_hun_name = nullptr;  // the ring's name in its quality colour
    plat::Picture* img_huan = nullptr;
    UI_HunReward* ui_reward = nullptr;    // the ring list, a panel over this screen
    SpRole* sp_role = nullptr;            // the boss, a preview without bar
    plat::Node* btn_battle = nullptr;       // today's free battle
    plat::Node* btn_video_battle = nullptr; // a battle for a video
    plat::Node* txt_no_free = nullptr;
    plat::Node* img_layer = nullptr;      // boss, ring and progress
    plat::SoundChannel* sfx_ring = nullptr;  // a ring won; null where the scene sets none
    plat::SkeletonAnim* efx_sign = nullptr;  // the rings that mark a contract signed

    // Damage the current ring needs (drawn by deaHun).
    int need_damage = 0;

    void deaHun();
    void dealDamage();
    // 0: the free battle; 1: a battle for a video.
    void btnBattle(int index);
    void makeBattle();
    void btnReward();

protected:
    // Draws the screen, then awards the ring when its need is reached.
    void redraw() override;
};

}  // namespace Quen
