/*
 * Brings the main game from a loaded scene to its cover screen. The start reads the tables, and
 * init then resets the day, loads the saved collections and only after that shows a screen. What
 * opens over the cover depends on the stored consent and on any repairs made to the save.
 * defaultOf stands apart from this path: it looks up the default of a stored key by name.
 */
#include "App.h"

#include <map>

#include "Manager/AdsManager.h"
#include "Manager/CsvManager.h"
#include "UI/UI_Change.h"
#include "UI/UI_Cover.h"
#include "UI/UI_Get.h"
#include "UI/UI_Info.h"
#include "UI/UI_Logo.h"
#include "UI/UI_Main.h"
#include "UI/UI_Reward.h"
#include "UI/UI_TS.h"
#include "UI/UI_Video.h"
#include "UI/UI_Break.h"
#include "UI/UI_Luzi.h"
#include "UI/UI_Value.h"
#include "UI/Placeholders.h"
#include "platform/Engine.h"

namespace Quen {

QUEN_REGISTER(App);

void App::reflect(plat::Reflector& r) {
    using plat::ref;
    r.field("isDebug", isDebug);
    ref(r, "ui_cover", ui_cover);
    ref(r, "ui_main", ui_main);
    ref(r, "ui_get", ui_get);
    ref(r, "ui_info", ui_info);
    ref(r, "ui_break", ui_break);
    ref(r, "ui_video", ui_video);
    ref(r, "ui_ts", ui_ts);
    ref(r, "ui_luzi", ui_luzi);
    ref(r, "ui_value", ui_value);
    ref(r, "ui_gk", ui_gk);
    ref(r, "ui_battle", ui_battle);
    ref(r, "ui_qiyu", ui_qiyu);
    ref(r, "ui_all_qy", ui_all_qy);
    ref(r, "ui_change", ui_change);
    ref(r, "ui_hud", ui_hud);
    ref(r, "ui_school", ui_school);
    ref(r, "ui_hun", ui_hun);
    ref(r, "ui_partner", ui_partner);
    ref(r, "ui_reward", ui_reward);
    ref(r, "ui_train", ui_train);
    ref(r, "ui_wuhun", ui_wuhun);
    ref(r, "ui_pet", ui_pet);
    ref(r, "ui_talk", ui_talk);
    ref(r, "ui_logo", ui_logo);
    ref(r, "as_ui", as_ui);
    ref(r, "as_battle", as_battle);
    ref(r, "as_equip", as_equip);
}

void App::awake() {
    Singleton<App>::awake();
    // An App that is not the registered instance leaves the engine's frame rate alone.
    if (Instance() == this) plat::engine().targetFrameRate = 60;
}

void App::start() {
    // All tables are in memory before any state is loaded or any screen is shown.
    if (auto* csv = CsvManager::Instance()) csv->ReadData();
}

namespace {
plat::Node* nodeOf(plat::Component* c) { return c ? c->node() : nullptr; }
void hideNode(plat::Component* c) {
    if (plat::Node* n = nodeOf(c)) n->hide();
}
}  // namespace

void App::init() {
    resetDay();
    LoadEquipData();
    LoadYaoData();
    LoadPartnerData();

    // Every screen hidden, in the order of the scene's registry (the waiting node among them).
    plat::Node* screens[] = {nodeOf(ui_cover), nodeOf(ui_main),   nodeOf(ui_get),    nodeOf(ui_info),
                             nodeOf(ui_break), nodeOf(ui_video),  nodeOf(ui_ts),     nodeOf(ui_luzi),
                             nodeOf(ui_value), nodeOf(ui_gk),     nodeOf(ui_battle), nodeOf(ui_qiyu),
                             nodeOf(ui_all_qy), nodeOf(ui_change), ui_hud,           nodeOf(ui_school),
                             nodeOf(ui_hun),   nodeOf(ui_partner), nodeOf(ui_reward), nodeOf(ui_train),
                             nodeOf(ui_wuhun), nodeOf(ui_pet),    nodeOf(ui_talk)};
    for (plat::Node* s : screens)
        if (s) s->hide();

    // Has to follow the loop, which hides the cover too. The logo screen is not in that list, so
    // it is hidden on its own and comes back below while has_agree is 0.
    if (ui_cover) ui_cover->show();
    hideNode(ui_logo);
    if (AdsManager::has_agree() != 0) {
        AdsManager::callHost([](plat::HostActivity& h) { h.initGameSDK(); });
    } else if (ui_logo) {
        ui_logo->node()->show();
    }
    checkPartner();

    // A stored collection that had to be repaired is told to the player once, over the cover.
    if (!startupNotices.empty() && ui_ts) {
        std::string all;
        for (auto& n : startupNotices) all += (all.empty() ? "" : "\n") + n;
        // Emptied once joined: the list is static and outlives this App, so a later init would
        // otherwise repeat the old messages.
        startupNotices.clear();
        ui_ts->show(all);
    }
}

}  // namespace Quen

namespace Quen {

std::optional<int> App::defaultOf(const std::string& key) {
#define QUEN_DEFAULT_ENTRY(key, def) {#key, def},
    // Built once, on the first call, from the key list the accessors use. has_agree is not in that
    // list and is added by hand.
    static const std::map<std::string, int> kDefaults = {QUEN_STORED_KEYS(QUEN_DEFAULT_ENTRY){"has_agree", 0}};
#undef QUEN_DEFAULT_ENTRY
    if (auto it = kDefaults.find(key); it != kDefaults.end()) return it->second;
    // The numbered keys are not in the table: "wuhun_value3" has 12 characters and gets 0, while
    // the bare prefix has 11 and falls through to nullopt.
    if (key.rfind("wuhun_value", 0) == 0 && key.size() > 11) return 0;
    return std::nullopt;
}

}  // namespace Quen
