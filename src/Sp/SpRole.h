#pragma once
// A fighter on screen: the picture of the character or of an opponent, its hit points and their bar,
// the stun mark, and the shot it fires. In a battle the duel rules decide everything; the fighter
// shows what they decided (`sync`). The stage select and the soul screen use a fighter as a preview
// of an opponent's picture (no bar).
#include <vector>

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Resources.h"
#include "platform/Widgets.h"

namespace Quen {

namespace rules {
struct DuelFighter;
}

class SpRole : public plat::Component {
    QUEN_COMPONENT(SpRole)
public:
    void reflect(plat::Reflector& r) override;

    // ---- scene fields (pictures that a fighter lacks are null)
    plat::Node* sp_bullet = nullptr;   // template of this fighter's shot
    plat::Node* shoot_pos = nullptr;   // where its shots start (local position)
    plat::Node* to_pos = nullptr;      // where its shots land, near the other fighter (local position)
    plat::Picture* img_enemy = nullptr;
    plat::Picture* img_hun = nullptr;
    plat::Picture* img_wuhun = nullptr;
    plat::Picture* img_role = nullptr;
    plat::Picture* img_hp = nullptr;   // the hit-point bar, by fill amount
    plat::Node* hp_layer = nullptr;    // the bar's frame
    plat::Node* efx_yun = nullptr;     // the stun mark
    std::vector<plat::PictureAsset> res_hp;  // bar pictures: 0 the player's, 1 an opponent's
    bool is_our = false;               // the player's fighter; set in the scene only

    // ---- state
    int enemy_index = 0;
    int sp_hp = 0;
    int sp_max_hp = 0;
    bool is_yun_state = false;
    bool is_fanji = false;
    int battle_type_state = 0;
    int sp_index = 0;
    int lianji_count = 0;
    bool is_lianji = false;

    // Shows the fighter for battle type `t_type` with picture index `index`; in a battle it shows the
    // bar (a soul never shows one).
    void init(bool in_battle, int index, int t_type);
    void dealRoleImage();
    // The fighter's values as the power formulas give them, read anew at every call.
    float getRoleValue(int index) const;
    float getSpecialValue(int index) const;

    // Takes over what the duel made of this fighter: hit points, bar, stun mark and flags.
    void sync(const rules::DuelFighter& f);
    // Fires a shot from shoot_pos to to_pos; on arrival the battle resolves it.
    void addBullet();
    // The stunned fighter's lost turn: the mark goes.
    void loseTurn();

private:
    void dealHpBar();
    bool inBattle_ = false;
};

}  // namespace Quen
