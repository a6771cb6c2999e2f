#include "Player.h"

#include <algorithm>

#include "App.h"
#include "Manager/CsvManager.h"
#include "Rules/Duel.h"
#include "Rules/Power.h"
#include "UI/UI_Battle.h"
#include "UI/UI_Break.h"
#include "UI/UI_Get.h"
#include "UI/UI_Gk.h"
#include "UI/UI_Luzi.h"
#include "UI/UI_Main.h"
#include "UI/UI_Reward.h"
#include "UI/UI_TS.h"
#include "UI/UI_Video.h"

namespace quen_sim {

using Quen::App;

namespace {

bool shown(const plat::Component* c) { return c && c->node()->shownInTree(); }
bool shown(const plat::Node* n) { return n && n->shownInTree(); }

// What a player reads off a price label: its digits.
int labelNumber(const plat::Label* l) {
    if (!l) return 0;
    int v = 0;
    for (char c : l->text())
        if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
    return v;
}

// How much this player likes a set of values: its own judgement, weighing what wins battles.
double worth(const Quen::rules::Player& p) {
    const auto& t = Quen::tables();
    double w = 4.0 * Quen::rules::totalValue(p, t, 0) + 0.6 * Quen::rules::totalValue(p, t, 1) +
               3.0 * Quen::rules::totalValue(p, t, 2) + 1.0 * Quen::rules::totalValue(p, t, 3);
    for (int i = 4; i <= 9; ++i) w += 8.0 * Quen::rules::totalValue(p, t, i);
    for (int i = 10; i <= 15; ++i) w += 4.0 * Quen::rules::totalValue(p, t, i);
    return w;
}

}  // namespace

double Player::stageOdds(int samples) {
    const Quen::rules::Player me = App::Instance()->playerSnapshot();
    int wins = 0;
    for (int k = 0; k < samples; ++k) {
        Quen::rules::Duel d = Quen::rules::makeDuel(me, Quen::tables(), Quen::rules::kStageBattle, 7919u * uint32_t(k + 1));
        d.start(nullptr);
        Quen::rules::playOut(d);
        wins += d.won();
    }
    return double(wins) / samples;
}

bool Player::answerVideoOffer(bool helps) {
    App* app = App::Instance();
    if (!shown(app->ui_video)) return false;
    if (helps && ads() && game_.press("UI_Video.btnVideo") && game_.watchVideo()) {
        dismissPrompts();
        return true;
    }
    game_.press("UI_Video.btnClose");
    return true;
}

bool Player::closeDialogs() {
    App* app = App::Instance();
    if (shown(app->ui_video)) return answerVideoOffer(true);
    if (shown(app->ui_reward)) return game_.press("UI_Reward.btnClose");
    if (shown(app->ui_ts)) return game_.press("UI_TS.btnClose", 1);
    // Screens left open by an action that a prompt covered.
    if (shown(app->ui_luzi)) return game_.press("UI_Luzi.btnClose");
    if (shown(app->ui_break)) return game_.press("UI_Break.btnClose");
    if (shown(app->ui_gk)) return game_.press("UI_Gk.btnClose");
    return false;
}

void Player::dismissPrompts() {
    App* app = App::Instance();
    for (int i = 0; i < 4; ++i) {
        if (shown(app->ui_reward)) game_.press("UI_Reward.btnClose");
        else if (shown(app->ui_ts)) game_.press("UI_TS.btnClose", 1);
        else return;
    }
}

bool Player::collectTask() {
    if (App::task_complete() < Quen::UI_Main::taskTarget()) return false;
    if (!game_.press("UI_Main.btnTask")) return false;
    ++counters_.tasks;
    if (shown(App::Instance()->ui_reward)) game_.press("UI_Reward.btnClose");
    return true;
}

bool Player::promote() {
    App* app = App::Instance();
    if (!shown(app->ui_main->btn_lvup)) return false;
    const int tier = App::break_level();
    if (!ads() && breakPrice_.first == tier && App::total_money() < breakPrice_.second) return false;
    game_.press("UI_Main.btnLvUp");
    Quen::UI_Break* br = app->ui_break;
    breakPrice_ = {tier, labelNumber(br->txt_need)};
    if (ads() && shown(br->btn_video)) {
        game_.press("UI_Break.btnVideo");
        answerVideoOffer(true);
    } else if (shown(br->btn_break) && App::total_money() >= labelNumber(br->txt_need)) {
        game_.press("UI_Break.btnBreak");
    }
    if (shown(br)) game_.press("UI_Break.btnClose");
    if (App::break_level() == tier) return false;
    ++counters_.promotions;
    return true;
}

bool Player::raiseFurnace() {
    App* app = App::Instance();
    Quen::UI_Luzi* lz = app->ui_luzi;
    if (lz->atTop()) return false;
    const int level = App::luzi_level();
    // Only look when it might be affordable: the price is read off the screen, once per level.
    int& knownPriceLevel = furnacePrice_.first;
    int& knownPrice = furnacePrice_.second;
    if (!ads() && knownPriceLevel == level && App::total_money() < knownPrice) return false;
    game_.press("UI_Main.btnDown", 3);
    if (!shown(lz)) return false;
    knownPriceLevel = level;
    knownPrice = labelNumber(lz->txt_need);
    if (ads() && shown(lz->btn_video)) {
        game_.press("UI_Luzi.btnVideo");
        answerVideoOffer(true);
    } else if (App::total_money() >= knownPrice) {
        game_.press("UI_Luzi.btnUp");
    }
    if (shown(lz)) game_.press("UI_Luzi.btnClose");
    if (App::luzi_level() == level) return false;
    ++counters_.furnace_ups;
    return true;
}

bool Player::fightStage() {
    App* app = App::Instance();
    if (!app->equipManager || app->equipManager->equip_list.empty()) return false;
    if (stageOdds() < 0.5) return false;
    if (!game_.press("UI_Main.btnDown", 4) || !game_.press("UI_Gk.btnBattle")) return false;
    Quen::UI_Battle* b = app->ui_battle;
    const float battleSeconds = b->skipToEnd();
    const float speed = float(std::max(1, App::battle_speed()));
    const float played = battleSeconds / speed;
    // The same battle on screen takes that long in frames; a replay waits it out (a little longer
    // does no harm: the result panel stops the clock).
    char line[48];
    std::snprintf(line, sizeof line, "wait %.4g", double(played * 1.05f + 1.0f));
    game_.note(line);
    game_.charge(played);
    const bool won = shown(b->ui_win);
    game_.press("UI_Battle.btnResult", won ? 0 : 1);
    won ? ++counters_.battles_won : ++counters_.battles_lost;
    return won;
}

bool Player::forge() {
    App* app = App::Instance();
    if (App::total_power() < 1) return false;
    if (!game_.press("UI_Main.btnDaTie", std::nullopt, 1.5f)) return false;
    Quen::UI_Get* get = app->ui_get;
    if (!shown(get)) return false;
    ++counters_.forges;
    if (shown(get->btn_equip)) return game_.press("UI_Get.btnGet", 2, 1.5f);
    Quen::rules::Player now = app->playerSnapshot();
    Quen::rules::Player swapped = now;
    if (get->hasEquipIndex >= 0 && size_t(get->hasEquipIndex) < swapped.equip_list.size())
        swapped.equip_list[size_t(get->hasEquipIndex)] = get->get_equip_data;
    const bool better = worth(swapped) > worth(now);
    return game_.press("UI_Get.btnGet", better ? 1 : 0, 1.5f);
}

bool Player::buyStamina() {
    if (!ads() || App::total_power() >= 1) return false;
    if (!game_.press("UI_Main.btnAdd", 0)) return false;
    return answerVideoOffer(true);
}

bool Player::act() {
    stuck_.clear();
    if (closeDialogs()) return true;
    if (collectTask() || promote() || raiseFurnace() || fightStage() || forge() || buyStamina()) return true;
    stuck_ = App::total_power() < 1 ? "no stamina left and the next stage is out of reach"
                                    : "nothing the policy can do";
    return false;
}

}  // namespace quen_sim
