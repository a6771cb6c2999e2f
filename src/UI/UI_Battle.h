#pragma once
// The automatic duel between the character and one opponent, in three kinds: a stage battle, a soul
// battle and a martial soul battle. The duel rules (`rules::Duel`) run the clock and decide every
// shot; this screen fires the shots they ask for, resolves each on landing through them, and shows
// the numbers, labels, hit points and result panels. It sets the game's time scale: the stored
// battle speed while fighting, 0 while a result is up or any dialog lies over the fight (the values
// panel, the speed-up offer and its video, a prompt), 1 after.
#include <memory>
#include <vector>

#include "Manager/YaoManager.h"
#include "Rules/Duel.h"
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Sound.h"
#include "platform/Widgets.h"

namespace Quen {

class SpRole;
class InfoLayer;

// Tags of the templates a battle clones, so the next battle can clear what a result froze.
constexpr int kTagBullet = 101;  // shots
constexpr int kTagNum = 102;     // numbers and effect labels
constexpr int kTagEfx = 103;     // hit effects

class UI_Battle : public plat::Component, public rules::DuelView {
    QUEN_COMPONENT(UI_Battle)
public:
    void reflect(plat::Reflector& r) override;

    // ---- scene fields
    std::vector<plat::Node*> img_yao_our;    // one icon per working intern: children "img_head", "txt_lv"
    std::vector<plat::Node*> img_yao_enemy;  // the same for the enemy interns (at least three)
    plat::Label* txt_yao_our_value = nullptr;
    plat::Label* txt_yao_enemy_value = nullptr;
    SpRole* sp_role = nullptr;
    SpRole* sp_enemy = nullptr;
    SpRole* sp_wuhun = nullptr;
    plat::Node* bullet_layer = nullptr;
    plat::Node* sp_num = nullptr;       // template: damage and heal number
    plat::Node* sp_buff_num = nullptr;  // template: effect label
    plat::Node* hit_efx = nullptr;      // template: hit effect
    plat::Node* efx_layer = nullptr;
    plat::Label* txt_round = nullptr;
    plat::Node* ui_lose = nullptr;
    plat::Node* ui_win = nullptr;
    plat::Node* ui_wuhun_win = nullptr;
    plat::Node* ui_lose_hun = nullptr;
    plat::Node* bnt_open_speed = nullptr;
    plat::Node* bnt_speed = nullptr;
    plat::Label* txt_speed = nullptr;
    plat::Picture* img_role_hun = nullptr;
    plat::Label* txt_hun_damage = nullptr;
    plat::Label* txt_whuhun_get = nullptr;
    plat::Label* txt_lose_title = nullptr;  // the loss panel's words, set for the battle it ends
    plat::Label* txt_lose_info = nullptr;
    InfoLayer* info_layer = nullptr;
    // Short sounds of the fight; null where the scene sets none.
    plat::SoundChannel* sfx_shot = nullptr;
    plat::SoundChannel* sfx_hit = nullptr;
    plat::SoundChannel* sfx_crit = nullptr;
    plat::SoundChannel* sfx_win = nullptr;
    plat::SoundChannel* sfx_lose = nullptr;

    // ---- state (mirrors the duel's clock for the screen and for scripts)
    std::vector<SpRole*> sp_role_list;
    int round_count = 0;
    int max_round_count = 15;
    int battle_index = 0;
    float counter_battle = 0;
    int battle_state = 0;
    int run_index = 0;
    bool is_our_act = true;
    int game_battle_type = 0;
    int total_hun_damage = 0;

    // ---- operations
    void show(int t_type);
    void initBattle();
    void fixedTick(float step) override;
    void update(float dt) override;
    // A shot of the fighter `is_our` lands; `is_miss` tells whether the target dodged.
    void checkAttack(bool is_our, bool& is_miss);
    void makeResult(int index);
    void btnResult(int index);
    void btnInfo();
    void dealSpeed();
    void btnSpeedOpen();
    void btnSpeed();
    void addHitEfx(plat::Vec3 pos);
    void addNum(plat::Vec3 pos, int t_value, int type, bool is_baoji);
    void addBuffNum(plat::Vec3 pos, int type);

    // The duel being played (null before the first battle); tests and the info panel read it.
    const rules::Duel* duel() const { return duel_.get(); }

    // Where shots and hit effects turn: a stream of its own, seeded with the duel, so that how a battle
    // looks never moves the game's random source (a battle played without frames then leaves the game
    // in exactly the state the same battle on screen would).
    plat::Random& fxRandom() { return fxRandom_; }

    // Plays the running duel to its result at once, without frames or flying shots: every shot lands as
    // soon as it is fired. For the balance simulator; returns the battle seconds it took (shots'
    // flights included), to be divided by the speed.
    float skipToEnd();

    // rules::DuelView
    void roundBegun(int round) override;
    void shotFired(int shooter, bool counterShot) override;
    void turnLost(int fighter) override;
    void finished(bool won) override;

private:
    void showInterns(const std::vector<plat::Node*>& icons, plat::Label* values, const std::vector<const YaoData*>& list);
    void syncClock();
    void playSfx(plat::SoundChannel* s);
    // Shared so that a copy of the component (never made by the game) cannot own it twice.
    std::shared_ptr<rules::Duel> duel_;
    plat::Random fxRandom_{1};
    bool skipping_ = false;
    // A running fight stops while a dialog covers it and goes on at the stored speed once it is gone;
    // true while this screen holds it. Checked on every tick and frame, so not one tick passes under
    // a dialog.
    bool holdUnderDialog();
    bool held_ = false;
};

}  // namespace Quen
