#pragma once
// The hub of the main game: the character, its values and level, the resources, the task line, the
// equipment slots, the forge button and the bottom menu. Its values follow the stored state on their
// own: whenever App::stateRevision moves, the next frame redraws them (values, resources, level, the
// character's look, the task line), whatever screen lies above. Other screens call back into it to
// redraw the slots (`dealMainItem`), to grant experience and to play its effects. Cash is spent
// through App::spendCash, which falls back on this screen's cash video offer (`btnAdd(1)`).
//
// Keyboard: Space forges as the forge button would, while that button can be tapped; Escape presses
// the close of the topmost dialog that a tap could reach (Engine::topmostCloseButton); the browser's
// back gesture asks the same through quen_back.
#include <array>
#include <string>
#include <vector>

#include "platform/Anim.h"
#include "platform/Component.h"
#include "platform/Sound.h"
#include "platform/Node.h"
#include "platform/Widgets.h"

namespace Quen {

class ImgItem;
class ParEfx;

class UI_Main : public plat::Component {
    QUEN_COMPONENT(UI_Main)
public:
    void reflect(plat::Reflector& r) override;
    void awake() override;
    void onDestroy() override;

    // ---- scene fields
    std::vector<ImgItem*> mainItemList;         // one slot per item type, plus the contract slot
    plat::SkeletonAnim* efx_skill_up = nullptr;  // level-up effect, hidden when not playing
    plat::Picture* img_man = nullptr;
    ParEfx* par_xishou = nullptr;                // absorb effect of a swapped or broken-down piece
    std::array<plat::Label*, 4> txt_main_value{};  // attack, life, defence, agility
    plat::Label* txt_total_lv = nullptr;
    plat::Label* txt_main_exp = nullptr;
    plat::Picture* img_main_exp = nullptr;
    plat::Label* txt_total_money = nullptr;
    plat::Label* txt_total_power = nullptr;
    plat::Label* txt_total_value = nullptr;
    plat::Label* txt_total_haoshi = nullptr;
    plat::Label* txt_luzi_level = nullptr;
    plat::Node* btn_lvup = nullptr;
    plat::Node* btn_on = nullptr;
    plat::Node* btn_off = nullptr;
    plat::Node* efx_layer = nullptr;
    plat::Node* haoshi_pos = nullptr;
    plat::Node* haoshi_moveTo = nullptr;
    plat::Node* img_haoshi = nullptr;            // template of a flying stone
    plat::Label* txt_task_info = nullptr;
    plat::Button* btn_datie = nullptr;           // the forge button, which Space presses
    plat::Button* btn_task = nullptr;            // "领取": green only while the task can be collected
    plat::Node* txt_lvup_hint = nullptr;         // points to the promotion while forging gives nothing
    plat::Node* img_train_lock = nullptr;        // lock badge of the training menu before its level
    plat::Label* txt_train_lock = nullptr;       // the level that opens it
    plat::Node* img_work_lock = nullptr;         // lock badge of the stages until a piece is worn
    plat::SkeletonAnim* efx_promote = nullptr;   // rings around the character at a promotion
    plat::SoundChannel* sfx_forge = nullptr;
    plat::SoundChannel* sfx_levelup = nullptr;
    plat::SoundChannel* sfx_reward = nullptr;

    // 1 while a forge result is being produced.
    int datie_state = 0;

    // ---- operations
    void show();
    // What the screen shows, drawn from the save; show() draws it with `arrivals` (a piece new in its
    // slot plays its effect, once). The start draws it without, hidden under the cover, so that the
    // pictures and text of a returning player's main screen are made before it opens.
    void drawView(bool arrivals);
    // Redraws the values when the stored state changed since they were last drawn (App::stateChanged
    // asks at once; every frame checks too).
    void followState();
    void update(float dt) override { followState(); }
    void dealMainValue();
    void dealRoleImage();
    void dealMainItem();
    // Grants experience (App::getExp) and shows it: the level-up effect and the new look on a level
    // up, the values redrawn unless the level held.
    void getExp(int amount);
    void makeLvUpEfx();
    // A promotion: the level-up flash, rings around the character and the level-up sound.
    void makePromoteEfx();
    void makeXiShou();
    void addHaoshi();
    void btnAdd(int index);
    // The cash video offer of btnAdd(1), its question preceded by `why` (what the cash is short of).
    void offerCash(const std::string& why);
    void dealSet();
    void btnSet(int index);
    void btnLvUp();
    void btnAllValue();
    void btnDown(int index);
    void btnDaTie();
    void roleDaTie();
    void dealTask();
    void btnTask();

    // The colours of the task line's counter, under way and at its goal.
    static constexpr const char* kTaskOpenColour = "#FFE08AFF";
    static constexpr const char* kTaskDoneColour = "#7CFF9AFF";

    // Actions needed to finish the current task at the current task level.
    static int taskTarget();
    // The character level (from 0) that opens the training menu.
    int trainGate() const;

    // Key handling, as the engine offers it ("space", "escape"); true when the key was used.
    bool onKey(const std::string& key);

private:
    void dealMenuLocks();
    void play(plat::SoundChannel* s) const;
    int keyListener_ = 0;
    uint64_t drawnRevision_ = 0;  // App::stateRevision when the values were last drawn
    int drawnManIndex_ = -1;      // the character picture shown
};

}  // namespace Quen
