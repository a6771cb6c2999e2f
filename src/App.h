#pragma once
// The one root object of the main game. Screens reach each other, the sound channels, the saved
// collections and the stored values only through `App::Instance()`.
//
// Stored values: every int key has a static getter and setter of the key's own name
// (`App::total_money()` reads, `App::total_money(v)` writes and saves at once). Nothing is cached:
// a getter reads the store at the moment of use.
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
#include "Singleton.h"
#include "platform/Random.h"
#include "platform/Sound.h"

namespace Quen {

class UI_Cover;
class UI_Main;
class UI_Get;
class UI_Info;
class UI_Break;
class UI_Video;
class UI_TS;
class UI_Luzi;
class UI_Value;
class UI_Gk;
class UI_Battle;
class UI_Qiyu;
class UI_AllQiyu;
class UI_Change;
class UI_School;
class UI_Hun;
class UI_Partner;
class UI_Reward;
class UI_Train;
class UI_WuHun;
class UI_Pet;
class UI_Logo;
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
    X(wuhun_battle_count, 0) X(total_yulu, 0) X(day_time, 0)

#define QUEN_STORED_INT(key, def) \
    static int key();             \
    static void key(int v);

class App : public Singleton<App> {
    QUEN_COMPONENT(App)
public:
    void reflect(plat::Reflector& r) override;
    void awake() override;
    void start() override;  // the first frame: read the tables, which then calls init

    // ---- scene fields (declaration order is the start-up hiding order where it matters)
    bool isDebug = false;
    UI_Cover* ui_cover = nullptr;
    UI_Main* ui_main = nullptr;
    UI_Get* ui_get = nullptr;
    UI_Info* ui_info = nullptr;
    UI_Break* ui_break = nullptr;
    UI_Video* ui_video = nullptr;
    UI_TS* ui_ts = nullptr;
    UI_Luzi* ui_luzi = nullptr;
    UI_Value* ui_value = nullptr;
    UI_Gk* ui_gk = nullptr;
    UI_Battle* ui_battle = nullptr;
    UI_Qiyu* ui_qiyu = nullptr;
    UI_AllQiyu* ui_all_qy = nullptr;
    UI_Change* ui_change = nullptr;
    plat::Node* ui_hud = nullptr;
    UI_School* ui_school = nullptr;
    UI_Hun* ui_hun = nullptr;
    UI_Partner* ui_partner = nullptr;
    UI_Reward* ui_reward = nullptr;
    UI_Train* ui_train = nullptr;
    UI_WuHun* ui_wuhun = nullptr;
    UI_Pet* ui_pet = nullptr;
    ::Game* ui_talk = nullptr;
    UI_Logo* ui_logo = nullptr;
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
    void resetDay();
    void checkPartner();

    // ---- saved collections (load and save protocols)
    void LoadEquipData();
    void LoadYaoData();
    void LoadPartnerData();
    void SaveEquipData();
    void SaveYaoData();
    void SavePartnerData();

    // ---- stored values
    QUEN_STORED_KEYS(QUEN_STORED_INT)

    // The default of a stored int key ("wuhun_value3" included); nullopt for keys the game does not
    // know. One table serves the accessors and the automation.
    static std::optional<int> defaultOf(const std::string& key);

    // Generic access used by the stored-value accessors and the automation.
    static int getInt(const std::string& key, int def);
    static void setInt(const std::string& key, int v);  // writes and saves at once
    static std::string getText(const std::string& key);
    static void setText(const std::string& key, const std::string& v);  // writes and saves at once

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
