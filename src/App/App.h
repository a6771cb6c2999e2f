#pragma once
// The one root object of the main game. Screens reach each other, the sound channels, the saved
// collections and the stored values only through `App::Instance()`.
//
// Stored values: every int key has a static getter and setter of the key's own name
// (`App::total_money()` reads, `App::total_money(v)` writes and saves, see `saveProgress`). Nothing
// is cached: a getter reads the store at the moment of use.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Manager/EquipManager.h"
#include "Manager/PartnerManager.h"
#include "Manager/YaoManager.h"
#include "Rules/Player.h"
#include "Rules/Power.h"
#include "Rules/Progress.h"
#include "App/Singleton.h"
#include "platform/PrefStore.h"
#include "platform/Random.h"
#include "platform/Sound.h"

// Every screen of the main game that App reaches, as (class, App field), in one list: the forward
// declarations, the fields and their reflection come from it. A new screen needs its class, its
// template under the scene's canvas, the field in the scene's App and a line here; start-up hides
// it with every other child of the canvas.
#define QUEN_SCREENS(X)                                                                         \
    X(UI_Cover, ui_cover) X(UI_Main, ui_main) X(UI_Get, ui_get) X(UI_Info, ui_info)              \
    X(UI_Break, ui_break) X(UI_Video, ui_video) X(UI_TS, ui_ts) X(UI_Luzi, ui_luzi)              \
    X(UI_Value, ui_value) X(UI_Gk, ui_gk) X(UI_Battle, ui_battle) X(UI_Qiyu, ui_qiyu)            \
    X(UI_AllQiyu, ui_all_qy) X(UI_Change, ui_change) X(UI_School, ui_school) X(UI_Hun, ui_hun)   \
    X(UI_Partner, ui_partner) X(UI_Reward, ui_reward) X(UI_Train, ui_train)                     \
    X(UI_WuHun, ui_wuhun) X(UI_Pet, ui_pet) X(UI_Logo, ui_logo)

namespace Quen {
#define QUEN_SCREEN_DECLARE(Cls, field) class Cls;
QUEN_SCREENS(QUEN_SCREEN_DECLARE)
#undef QUEN_SCREEN_DECLARE
}  // namespace Quen
class Game;

namespace Quen {

// Every int key of the player's state with its default, in one list: the accessors, the defaults
// the automation reports and the documentation all come from it.
#define QUEN_STORED_KEYS(X)                                                                    \
    X(total_money, 10) X(total_haoshi, 0) X(total_level, 0) X(total_power, 200)                \
    X(break_level, 0) X(luzi_level, 0) X(total_exp, 0) X(is_sound, 1) X(big_gk_index, 0)       \
    X(small_gk_index, 0) X(yao_lan_count, 3) X(qiyu_place_open, 1) X(chou_count, 0)            \
    X(speed_open, 0) X(hun_level, 0) X(hun_damage, 0) X(hun_free_battle, 0) X(battle_speed, 1) \
    X(task_index, 0) X(task_level, 0) X(task_complete, 0) X(wuhun_star_lv, 0)                 \
    X(wuhun_battle_count, 0) X(total_yulu, 0) X(day_time, 0)                                  \
    X(chou_wait_index, -1)

#define QUEN_STORED_INT(key, def) \
    static int key();             \
    static void key(int v);

class App : public Singleton<App> {
    QUEN_COMPONENT(App)
public:
    void reflect(plat::Reflector& r) override;
    void awake() override;
    void start() override;  // the first frame: read the tables, which then calls init

    // ---- scene fields
    bool isDebug = false;
#define QUEN_SCREEN_FIELD(Cls, field) Cls* field = nullptr;
    QUEN_SCREENS(QUEN_SCREEN_FIELD)
#undef QUEN_SCREEN_FIELD
    plat::Node* ui_hud = nullptr;  // the waiting node over everything while the host works
    ::Game* ui_talk = nullptr;     // the chat game, outside the namespace
    plat::SoundChannel* as_ui = nullptr;
    plat::SoundChannel* as_battle = nullptr;
    plat::SoundChannel* as_equip = nullptr;

    // ---- state held in code
    std::vector<YaoData> yao_shou_enemy_list;
    // The saved collections. Shared pointers so that a copy of App (never made by the game) cannot
    // own them twice; each load replaces the manager as a whole.
    std::shared_ptr<EquipManager> equipManager;
    std::shared_ptr<YaoManager> yaoManager;
    std::shared_ptr<PartnerManager> partnerManager;

    // Messages about repaired save data, told to the player once at start-up (over the cover).
    static inline std::vector<std::string> startupNotices;

    // ---- start-up
    void init();
    // The first frame of a window's start, drawn before the rest of the scene is built and before
    // the game starts (`scene` holds only the screens marked "first"): the cover, with the consent
    // over it until the player has agreed and the sound switch as stored. init() shows the same, so
    // nothing changes from that frame to the game's first.
    static void dressFirstFrame(plat::Node& scene);
    // The node that holds every screen (the parent of the screens' nodes); nullptr without screens.
    plat::Node* canvas() const;
    void resetDay();
    void checkPartner();

    // Keeps every stored value of another kind than the game stores under its key under "<key>.bad"
    // and resets the key, before anything else is written (see App_Save.cpp).
    void keepAsideValuesOfAnotherKind();

    // ---- saved collections (load and save protocols)
    void LoadEquipData();
    void LoadYaoData();
    void LoadPartnerData();
    void SaveEquipData();
    void SaveYaoData();
    void SavePartnerData();
    // The forged piece shown and not yet decided on, stored under kWaitingPieceKey in the same save
    // as the stamina it cost and cleared in the same save as the choice, so a game killed with the
    // result dialog up shows the same choice at the next start. A stored piece the game cannot read
    // is kept aside as any unreadable stored text (see App_Save.cpp).
    static constexpr const char* kWaitingPieceKey = "get_wait_equip";
    void LoadWaitingPiece();

    // ---- stored values
    QUEN_STORED_KEYS(QUEN_STORED_INT)

    // The default of a stored int key ("wuhun_value3" included); nullopt for keys the game does not
    // know. One table serves the accessors and the automation.
    static std::optional<int> defaultOf(const std::string& key);

    // Generic access used by the stored-value accessors and the automation. The setters write and
    // save (see saveProgress).
    static int getInt(const std::string& key, int def);
    static void setInt(const std::string& key, int v);
    static std::string getText(const std::string& key);
    static void setText(const std::string& key, const std::string& v);
    // Counts every change of a stored value (ints, texts, the collections). The main screen redraws
    // when it moves: at once after a change made outside a batch, at the end of the outermost batch
    // for one made inside (so an action is drawn once, whole), and at its next frame as a backstop.
    // A spend, a gain or a promotion thus shows at once wherever the player is, without each action
    // naming what to redraw.
    static uint64_t stateRevision() { return stateRevision_; }

    // Saves the store now, or at the end of the enclosing SaveBatch. A save the system refuses never
    // stops the game: the state stays in memory, the player is told once per failing streak why
    // progress cannot be saved, every later change tries again, and the player is told when saving
    // works again.
    // Where the host runs work after the frame (Services::later), the write waits for that task.
    static void saveProgress();
    // Writes at once a save that waits for its task after the frame; nothing when none waits.
    static void writeQueuedSave();

    // While saves are refused, they are tried again without waiting for a change: every
    // kRetrySeconds of real time (the game's update), and at once with `now` (the page going into the
    // background, where frames stop; a save waiting for its task after the frame is written then
    // too). The player is told when one gets through.
    static constexpr double kRetrySeconds = 5.0;
    static void retryRefusedSave(bool now = false);
    void update(float dt) override;
    // The save tried once more as the game ends: empty when everything is saved, else the words that
    // tell the player, before the game closes, what is lost and why.
    static std::string saveAtQuit();

private:
    // The write itself, and what the player is told when it is refused or gets through again.
    static void writeProgress(plat::PrefStore& prefs);

public:
    // One player action that writes several stored values (a promotion, an upgrade, a reward, wearing
    // a piece), saved once at its end: a kill loses the whole action or nothing. Nestable; open one
    // at the top of every handler that writes more than one key. A refused save at its end is
    // handled as saveProgress handles it; whatever else the store's save hook throws (a simulated
    // kill in tests) passes through.
    class SaveBatch {
    public:
        SaveBatch();
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;
        ~SaveBatch() noexcept(false);

    private:
        std::optional<plat::PrefStore::Batch> batch_;
    };

    // Shows `message` in the prompt box once the current action is over (at the end of the frame),
    // below whatever the action itself put there, so that neither hides the other.
    static void tellAfterAction(std::string message);

    // ---- derived values
    int getTotalLv() const;
    int getMaxBreakLv() const { return rules::kTierLevels; }
    int levelUpExp() const;
    int getTotalGkIndex() const;
    static int getWuHunValue(int index);
    static void setWuHunValue(int index, int value);
    static std::string getStr_num(int64_t t_num);
    int getQualityColor(int index, int t_quality) const;
    int getRandomQuality() const;

    // Shuffle: each element is inserted at a uniformly drawn position of a new list, with a fresh
    // generator per call. `ListT` is not changed.
    template <class T>
    static std::vector<T> RandomSortList(const std::vector<T>& ListT);

    // ---- rules over the player (Rules/): the snapshot they read, and the stored values they change

    // The player as the rules see it, copied from the store, the saved collections and the enemy's
    // interns of the current battle.
    rules::Player playerSnapshot() const;
    // Grants experience and writes what changed (rules::gainExp); the caller shows the effect.
    rules::ExpGain getExp(int amount);
    // Takes `price` from the cash and returns true. Short of cash, takes nothing, offers the cash
    // video instead (UI_Main::btnAdd(1)) and returns false: every purchase for cash falls back on
    // that offer.
    bool spendCash(int price);

    // ---- power formulas: the rules functions on playerSnapshot() and the registered tables
    float getTotalValue(int index) const;
    float getAllValue() const;
    float getSpecialValue(int index) const;
    float getPartnerValue(int index) const;
    float getEnemyValue(int index, int battle_type) const;
    float getSpecialEnemyValue(int index) const;

    // ---- task chain (counted by every action a task can count)
    void checkTask(int kind);
    // A task the game gives no way to do stands done, so the chain never waits for good: the recruit
    // task while the roster has no free slot (a draw is refused then), the contract task once every
    // contract is signed (no challenge is offered then).
    void settleUndoableTask();

private:
    // A stored value changed: the main screen follows, unless a batch is still open.
    static void stateChanged();
    static inline uint64_t stateRevision_ = 0;
};

#undef QUEN_STORED_INT

using rules::roundOneDecimal;

// The game's one source of chance: the services' generator, so that a seed replays a run.
plat::Random& gameRandom();

// Seed for a fresh shuffle generator, drawn from the game's random source so seeded runs replay.
uint32_t freshShuffleSeed();

template <class T>
std::vector<T> App::RandomSortList(const std::vector<T>& ListT) {
    plat::Random rng(freshShuffleSeed());
    std::vector<T> out;
    out.reserve(ListT.size());
    for (const T& e : ListT) {
        int r = rng.range(0, int(out.size()) + 1);
        out.insert(out.begin() + r, e);
    }
    return out;
}

}  // namespace Quen
