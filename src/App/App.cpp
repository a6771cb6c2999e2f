#include "App/App.h"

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
#include "Scenes/Game.h"
#include "UI/UI_Battle.h"
#include "UI/UI_Gk.h"
#include "UI/UI_AllQiyu.h"
#include "UI/UI_Pet.h"
#include "UI/UI_Qiyu.h"
#include "UI/UI_Hun.h"
#include "UI/UI_Partner.h"
#include "UI/UI_School.h"
#include "UI/UI_Train.h"
#include "UI/UI_WuHun.h"
#include "platform/Engine.h"

namespace Quen {

QUEN_REGISTER(App);

void App::reflect(plat::Reflector& r) {
    using plat::ref;
    r.field("isDebug", isDebug);
#define QUEN_SCREEN_REF(Cls, field) ref(r, #field, field);
    QUEN_SCREENS(QUEN_SCREEN_REF)
#undef QUEN_SCREEN_REF
    ref(r, "ui_hud", ui_hud);
    ref(r, "ui_talk", ui_talk);
    ref(r, "as_ui", as_ui);
    ref(r, "as_battle", as_battle);
    ref(r, "as_equip", as_equip);
}

void App::awake() {
    Singleton<App>::awake();
    if (Instance() == this) plat::engine().targetFrameRate = 60;
}

void App::start() {
    // All tables are in memory before any state is loaded or any screen is shown.
    if (auto* csv = CsvManager::Instance()) csv->ReadData();
}

plat::Node* App::canvas() const {
    plat::Node* found = nullptr;
#define QUEN_SCREEN_CANVAS(Cls, field) \
    if (!found && field) found = field->node()->parent();
    QUEN_SCREENS(QUEN_SCREEN_CANVAS)
#undef QUEN_SCREEN_CANVAS
    return found;
}

void App::init() {
    keepAsideValuesOfAnotherKind();  // before the first write
    {
        // What the start resets and repairs is stored in one durable save, not one each: the first
        // frame of a new player's very first start waits for one.
        SaveBatch batch;
        resetDay();
        LoadEquipData();
        LoadWaitingPiece();
        LoadYaoData();
        // A draw paid for but not yet revealed when the game stopped joins the roster now.
        QiyuScreen::takeWaitingChou();
        settleUndoableTask();
        LoadPartnerData();
    }

    // Every screen starts hidden, whatever its template says: all of the canvas, the waiting node
    // and the chat game included.
    if (plat::Node* screens = canvas())
        for (const auto& screen : screens->children()) screen->hide();

    if (ui_cover) ui_cover->show();
    // The main screen the cover's start opens, drawn from the save while hidden: the renderer makes
    // its pictures and text ahead while the cover shows, so it opens whole.
    if (ui_main) ui_main->drawView(false);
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
        startupNotices.clear();
        ui_ts->show(all);
    }
}

void App::dressFirstFrame(plat::Node& scene) {
    plat::Node* canvas = scene.findChild("Canvas");
    if (!canvas) return;
    if (plat::Node* logo = canvas->findChild("UI_Logo")) logo->setShown(AdsManager::has_agree() == 0);
    if (plat::Node* cover = canvas->findChild("UI_Cover")) {
        cover->show();
        const bool on = is_sound() == 1;  // as UI_Cover::dealSet shows it
        if (plat::Node* b = cover->findChild("btn_set_on")) b->setShown(on);
        if (plat::Node* b = cover->findChild("btn_set_off")) b->setShown(!on);
    }
}

}  // namespace Quen

namespace Quen {

std::optional<int> App::defaultOf(const std::string& key) {
#define QUEN_DEFAULT_ENTRY(key, def) {#key, def},
    static const std::map<std::string, int> kDefaults = {QUEN_STORED_KEYS(QUEN_DEFAULT_ENTRY){"has_agree", 0}};
#undef QUEN_DEFAULT_ENTRY
    if (auto it = kDefaults.find(key); it != kDefaults.end()) return it->second;
    if (key.rfind("wuhun_value", 0) == 0 && key.size() > 11) return 0;
    if (auto chat = ::Game::storedDefault(key)) return chat;
    return std::nullopt;
}

}  // namespace Quen
