#include "Player.h"

#include <algorithm>

#include "App/App.h"
#include "Manager/CsvManager.h"
#include "Rules/Duel.h"
#include "Rules/Power.h"
#include "Rules/Training.h"
#include "Rules/Yao.h"
#include "Img/ImgHaoshi.h"
#include "Img/ImgPartner.h"
#include "Img/ImgYaoHead.h"
#include "UI/UI_Hun.h"
#include "UI/UI_Partner.h"
#include "UI/UI_Qiyu.h"
#include "UI/UI_School.h"
#include "UI/UI_Train.h"
#include "UI/UI_WuHun.h"
#include "UI/UI_YaoInfo.h"
#include "platform/Engine.h"
#include "UI/UI_Battle.h"
#include "UI/UI_Change.h"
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

// The recruit screen's roster, scrolled to reach heads below its first rows.
const char* const kRoster = "UI_Qiyu/roster";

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

// Stones on their way to the main screen's counter (the main screen's template stone stays hidden).
int flyingStones() {
    int n = 0;
    for (plat::Node* node : plat::engine().drawOrder())
        if (node->get<Quen::ImgHaoshi>() && node != App::Instance()->ui_main->img_haoshi) ++n;
    return n;
}

}  // namespace

double Player::odds(int battleType, int samples) {
    Quen::rules::Player me = App::Instance()->playerSnapshot();
    for (const OddsMemo& m : oddsMemo_)
        if (m.battleType == battleType && m.samples == samples && m.me == me) return m.odds;
    int wins = 0;
    const Quen::rules::FighterStats ours = Quen::rules::playerFighter(me, Quen::tables());
    for (int k = 0; k < samples; ++k) {
        Quen::rules::Duel d = Quen::rules::makeDuel(ours, me, Quen::tables(), battleType, 7919u * uint32_t(k + 1));
        d.start(nullptr);
        Quen::rules::playOut(d);
        wins += d.won();
    }
    OddsMemo& slot = oddsMemo_[oddsNext_];
    oddsNext_ = (oddsNext_ + 1) % oddsMemo_.size();
    slot = {std::move(me), battleType, samples, double(wins) / samples};
    return slot.odds;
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

bool Player::savingForDraw() const {
    const App* app = App::Instance();
    if (ads() || App::task_index() != 3 || App::task_complete() >= Quen::UI_Main::taskTarget() || !app->yaoManager)
        return false;
    return !Quen::rules::rosterFull(int(app->yaoManager->yao_shou_list.size()), App::yao_lan_count());
}

bool Player::promote() {
    App* app = App::Instance();
    if (!shown(app->ui_main->btn_lvup)) return false;
    const int tier = App::break_level();
    if (!ads() && breakPrice_.first == tier && App::total_money() < breakPrice_.second) return false;
    game_.press("UI_Main.btnLvUp");
    Quen::UI_Break* br = app->ui_break;
    breakPrice_ = {tier, labelNumber(br->txt_need)};
    // Cash first, as a player who would rather not watch: the ads player takes the video only when
    // the cash falls short.
    if (shown(br->btn_break) && App::total_money() >= labelNumber(br->txt_need)) {
        game_.press("UI_Break.btnBreak");
    } else if (ads() && shown(br->btn_video)) {
        game_.press("UI_Break.btnVideo");
        answerVideoOffer(true);
    }
    if (shown(br)) game_.press("UI_Break.btnClose");
    if (App::break_level() == tier) return false;
    ++counters_.promotions;
    return true;
}

bool Player::raiseFurnace() {
    App* app = App::Instance();
    Quen::UI_Luzi* lz = app->ui_luzi;
    if (lz->atTop() || savingForDraw()) return false;
    const int level = App::luzi_level();
    // Only look when it might be affordable: the price is read off the screen, once per level.
    int& knownPriceLevel = furnacePrice_.first;
    int& knownPrice = furnacePrice_.second;
    if (!ads() && knownPriceLevel == level && App::total_money() < knownPrice) return false;
    game_.press("UI_Main.btnDown", 3);
    if (!shown(lz)) return false;
    knownPriceLevel = level;
    knownPrice = labelNumber(lz->txt_need);
    if (App::total_money() >= knownPrice) {
        game_.press("UI_Luzi.btnUp");
    } else if (ads() && shown(lz->btn_video)) {
        game_.press("UI_Luzi.btnVideo");
        answerVideoOffer(true);
    }
    if (shown(lz)) game_.press("UI_Luzi.btnClose");
    if (App::luzi_level() == level) return false;
    ++counters_.furnace_ups;
    return true;
}

bool Player::fightStage(bool forChain) {
    App* app = App::Instance();
    if (!app->equipManager || app->equipManager->equip_list.empty()) return false;
    // A stage battle counts for the chain at its start, won or lost: once nothing else is left to do,
    // a chain waiting for battles gets them whatever the odds.
    const bool chainWaits = App::task_index() == 1 && App::task_complete() < Quen::UI_Main::taskTarget();
    if (forChain ? !chainWaits : stageOdds() < 0.5) return false;
    if (!game_.press("UI_Main.btnDown", 4) || !game_.press("UI_Gk.btnBattle")) return false;
    const int stones = App::total_haoshi();
    const bool won = playBattle();
    won ? ++counters_.battles_won : ++counters_.battles_lost;
    if (won && flyingStones() > 0) {
        game_.wait(0.6f);  // the stone a win dropped flies to its counter
        counters_.stage_stones += App::total_haoshi() - stones;
    }
    // A battle started is a move, won or lost: the task line counts starts, and a player with even
    // odds tries again.
    return true;
}

bool Player::playBattle() {
    App* app = App::Instance();
    Quen::UI_Battle* b = app->ui_battle;
    if (!shown(b)) return false;
    // The speed-up is a video once, then three steps that stay stored: the ads player buys it and
    // fights at the top speed.
    if (ads() && App::speed_open() == 0 && game_.press("UI_Battle.btnSpeedOpen")) answerVideoOffer(true);
    for (int i = 0; i < 3 && App::speed_open() == 1 && App::battle_speed() != 3; ++i) game_.press("UI_Battle.btnSpeed");
    const float battleSeconds = b->skipToEnd();
    const float speed = float(std::max(1, App::battle_speed()));
    const float played = battleSeconds / speed;
    // The same battle on screen takes that long in frames; a replay waits it out (a little longer
    // does no harm: the result panel stops the clock).
    char line[48];
    std::snprintf(line, sizeof line, "wait %.4g", double(played * 1.05f + 1.0f));
    game_.note(line);
    game_.charge(played);
    const bool won = shown(b->ui_win) || shown(b->ui_wuhun_win);
    game_.press("UI_Battle.btnResult", won ? 0 : 1);
    dismissPrompts();
    return won;
}

void Player::leaveHubs() {
    App* app = App::Instance();
    dismissPrompts();
    if (shown(app->ui_hun)) game_.press("UI_Hun.btnClose");
    if (shown(app->ui_partner)) {
        if (shown(app->ui_partner->friend_layer)) game_.press("UI_Partner.btnFriend", 0);
        game_.press("UI_Partner.btnClose");
    }
    if (shown(app->ui_wuhun)) game_.press("UI_WuHun.btnClose");
    if (shown(app->ui_school) && game_.press("UI_School.btnClose")) game_.wait(1.2f);
    if (shown(app->ui_train) && game_.press("UI_Train.btnClose")) game_.wait(1.2f);
}

bool Player::contractBattle() {
    App* app = App::Instance();
    if (Quen::rules::hunAllWon(Quen::tables(), App::hun_level())) return false;
    const bool free = App::hun_free_battle() == 0;
    if (contractVideos_.first != App::day_time()) contractVideos_ = {App::day_time(), 0};
    // Extra battles for videos: a few a day, so the rest of the day is still played.
    if (!free && (!ads() || contractVideos_.second >= 3)) return false;
    if (!game_.press("UI_School.show") || !game_.press("UI_School.btnHunHuan")) {
        leaveHubs();
        return false;
    }
    dismissPrompts();  // a contract signed on the way in
    const int ringsBefore = App::hun_level();
    bool fought = false;
    if (free && game_.press("UI_Hun.btnBattle", 0)) {
        fought = true;
    } else if (!free && ads() && game_.press("UI_Hun.btnBattle", 1)) {
        ++contractVideos_.second;
        fought = answerVideoOffer(true) && shown(app->ui_battle);
    }
    if (fought) {
        playBattle();
        ++counters_.contract_battles;
    }
    leaveHubs();
    return fought || App::hun_level() != ringsBefore;
}

bool Player::training() {
    App* app = App::Instance();
    const bool battlesLeft = App::wuhun_battle_count() < Quen::rules::kWuhunBattlesPerDay &&
                             odds(Quen::rules::kWuhunBattle, 16) >= 0.5;
    const bool liquor = App::total_yulu() >= 1;
    if (!battlesLeft && !liquor) return false;
    if (!game_.press("UI_Main.btnDown", 2)) return false;
    if (!shown(app->ui_change) && !shown(app->ui_train)) {
        dismissPrompts();  // the level gate's prompt
        return false;
    }
    game_.wait(1.2f);
    if (!game_.press("UI_Train.btnWuHun")) {
        leaveHubs();
        return false;
    }
    bool moved = false;
    while (App::wuhun_battle_count() < Quen::rules::kWuhunBattlesPerDay && odds(Quen::rules::kWuhunBattle, 16) >= 0.5 &&
           game_.press("UI_WuHun.btnBattle")) {
        moved = true;
        ++counters_.wuhun_battles;
        if (!playBattle()) break;  // a loss closes onto the training hub
    }
    if (App::total_yulu() >= 1) {
        if (!shown(app->ui_wuhun)) game_.press("UI_Train.btnWuHun");
        game_.press("UI_WuHun.btnPage", 1);
        for (int i = 0; i < 50 && App::total_yulu() >= 1 && game_.press("UI_WuHun.btnMake"); ++i) {
            game_.wait(2.0f);
            dismissPrompts();  // the prompt naming the value raised
            ++counters_.awakenings;
            moved = true;
        }
    }
    leaveHubs();
    return moved;
}

namespace {

// The roster's heads as the recruit screen draws them: (head index for `ImgYaoHead[i]`, record).
std::vector<std::pair<int, std::shared_ptr<Quen::YaoData>>> rosterHeads() {
    std::vector<std::pair<int, std::shared_ptr<Quen::YaoData>>> heads;
    int index = 0;
    for (plat::Node* n : plat::engine().drawOrder())
        if (auto* h = n->get<Quen::ImgYaoHead>()) {
            if (h->yao_data) heads.emplace_back(index, h->yao_data);
            ++index;
        }
    return heads;
}

std::vector<const Quen::rules::YaoData*> rosterView() {
    std::vector<const Quen::rules::YaoData*> v;
    for (const auto& y : App::Instance()->yaoManager->yao_shou_list) v.push_back(y.get());
    return v;
}

// The intern a player promotes next, read off the roster: of each kind the record at the highest level
// (the working one first among equals), when its spare copies and the cash pay for the step. None: -1.
int promotableHead(const std::vector<std::pair<int, std::shared_ptr<Quen::YaoData>>>& heads) {
    const auto roster = rosterView();
    for (const auto& [index, y] : heads) {
        bool top = true;
        for (const auto& [other, o] : heads)
            if (o != y && o->yao_shou_index == y->yao_shou_index &&
                (o->yao_shou_level > y->yao_shou_level ||
                 (o->yao_shou_level == y->yao_shou_level && o->yao_shou_battle > y->yao_shou_battle) ||
                 (o->yao_shou_level == y->yao_shou_level && o->yao_shou_battle == y->yao_shou_battle && other < index)))
                top = false;
        if (top && Quen::rules::countSpareCopies(roster, *y) >= Quen::rules::promoteNeedNum(y->yao_shou_level) &&
            App::total_money() >= Quen::rules::promoteNeedMoney(y->yao_shou_level))
            return index;
    }
    return -1;
}

// The idle intern a player sends to a free place: the highest level, the first in the roster among equals.
int bestIdleHead(const std::vector<std::pair<int, std::shared_ptr<Quen::YaoData>>>& heads) {
    int best = -1, level = -1;
    for (const auto& [index, y] : heads)
        if (y->yao_shou_battle == 0 && y->yao_shou_level > level) best = index, level = y->yao_shou_level;
    return best;
}

int workingCount() { return int(App::Instance()->yaoManager->yao_shou_battle_list.size()); }

bool freePlace() {
    return workingCount() < std::min(Quen::rules::kMaxWorkers, App::qiyu_place_open());
}

}  // namespace

bool Player::recruit() {
    App* app = App::Instance();
    if (!app->yaoManager) return false;
    const int interns = int(app->yaoManager->yao_shou_list.size());
    const bool full = Quen::rules::rosterFull(interns, App::yao_lan_count());
    const int price = Quen::rules::chouPrice(App::chou_count());
    const bool canDraw = !full && (ads() || App::total_money() >= price);
    // A full roster gets one more slot a day for a video (the locked head at the roster's end).
    const bool buySlot = full && ads() && slotDay_ != App::day_time();
    // The ads player opens the locked work places the videos offer, one a visit.
    const bool openPlace = ads() && App::qiyu_place_open() < Quen::rules::kMaxWorkers && placeDay_ != App::day_time();
    // An intern not yet at work while a place is free, or one that spare copies and cash can promote.
    const bool idle = freePlace() && workingCount() < interns;
    bool promotable = false;
    {
        std::vector<std::pair<int, std::shared_ptr<Quen::YaoData>>> records;
        for (size_t i = 0; i < app->yaoManager->yao_shou_list.size(); ++i)
            records.emplace_back(int(i), app->yaoManager->yao_shou_list[i]);
        promotable = promotableHead(records) >= 0;
    }
    if (!canDraw && !idle && !buySlot && !openPlace && !promotable) return false;
    if (!game_.press("UI_Main.btnDown", 1)) return false;
    bool moved = false;
    if (buySlot) {
        // The locked head at the end of the roster sells one more slot for a video.
        int index = 0, locked = -1;
        for (plat::Node* n : plat::engine().drawOrder())
            if (auto* h = n->get<Quen::ImgYaoHead>()) {
                if (h->img_video && h->img_video->shownInTree()) locked = index;
                ++index;
            }
        slotDay_ = App::day_time();
        if (locked >= 0 && game_.tapInList("ImgYaoHead[" + std::to_string(locked) + "]", kRoster) && answerVideoOffer(true))
            moved = true;
    }
    if (openPlace) {
        placeDay_ = App::day_time();
        const int place = App::qiyu_place_open();
        if (game_.tap("UI_Qiyu.img_qiyu_place[" + std::to_string(place) + "]") && answerVideoOffer(true))
            moved = App::qiyu_place_open() > place;
    }
    if (canDraw && game_.press("UI_Qiyu.showChou")) {
        bool started = false;
        if (App::total_money() >= price) started = game_.press("UI_Qiyu.btnChou", 0);
        else if (ads()) started = game_.press("UI_Qiyu.btnChou", 1) && answerVideoOffer(true);
        if (started) {
            game_.wait(2.0f);  // the draw animation
            game_.press("UI_Qiyu.bntChou_ok");
            ++counters_.draws;
            moved = true;
        }
        if (shown(app->ui_qiyu->chou_layer)) game_.press("UI_Qiyu.btnChou_close");
        dismissPrompts();
    }
    // Only the heads a player has a reason to open: an intern to promote (read off the roster: the
    // kind's top record with enough spare copies) and the best idle intern for each free place.
    Quen::UI_YaoInfo* info = app->ui_qiyu->ui_yao_info;
    for (int step = 0; step < 40; ++step) {
        const auto heads = rosterHeads();
        const int up = promotableHead(heads);
        const int send = up < 0 && freePlace() ? bestIdleHead(heads) : -1;
        const int head = up >= 0 ? up : send;
        if (head < 0 || !game_.tapInList("ImgYaoHead[" + std::to_string(head) + "]", kRoster) || !shown(info)) break;
        const int before = workingCount();
        const size_t roster = app->yaoManager->yao_shou_list.size();
        if (up >= 0) {
            if (!game_.press("UI_YaoInfo.btnUp")) break;
            dismissPrompts();
            if (app->yaoManager->yao_shou_list.size() == roster) break;  // refused: nothing used up
            moved = true;
        } else {
            if (!shown(info->btn_battle) || !game_.press("UI_YaoInfo.btnBattle")) break;
            dismissPrompts();
            if (workingCount() == before) break;
            moved = true;
        }
        if (shown(info)) game_.press("UI_YaoInfo.btnClose");
    }
    if (shown(info)) game_.press("UI_YaoInfo.btnClose");
    dismissPrompts();
    if (shown(app->ui_qiyu)) game_.press("UI_Qiyu.btnClose");
    return moved;
}

bool Player::giveGifts() {
    App* app = App::Instance();
    if (!app->partnerManager) return false;
    int open = -1, videoCard = -1;
    for (const auto& p : app->partnerManager->partner_list) {
        if (p.partner_open == 1 && (open < 0 || p.partner_level < app->partnerManager->partner_list[size_t(open)].partner_level))
            open = p.partner_index;
        if (p.partner_open == 0 && p.partner_need() == "video") videoCard = p.partner_index;
    }
    const bool unlock = ads() && videoCard >= 0;
    const bool gift = open >= 0 && App::total_haoshi() >= 1;
    if (!unlock && !gift) return false;
    if (!game_.press("UI_School.show") || !game_.press("UI_School.btnPartner")) {
        leaveHubs();
        return false;
    }
    bool moved = false;
    if (unlock && game_.press("ImgPartner.btnPress", videoCard) && answerVideoOffer(true)) moved = true;
    if (gift && game_.press("ImgPartner.btnPress", open)) {
        for (int i = 0; i < 200 && App::total_haoshi() >= 1 && game_.press("UI_Partner.btnFriend", 1); ++i) {
            ++counters_.gifts;
            moved = true;
            dismissPrompts();
        }
    }
    leaveHubs();
    return moved;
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
    // The day's free contract battle waits until the character is as strong as it gets today, unless
    // the task chain is waiting for it (a task counts the actions of its own kind, and kind 2 is the
    // start of a contract battle) or the session is about to end.
    const bool contractNow = App::task_index() == 2 || windingDown_;
    if (collectTask() || (savingForDraw() && recruit()) || promote() || raiseFurnace() ||
        (contractNow && contractBattle()) || training() || recruit() || giveGifts() || fightStage(false) ||
        forge() || contractBattle() || buyStamina() || fightStage(true))
        return true;
    stuck_ = App::total_power() < 1 ? "no stamina left and the next stage is out of reach"
                                    : "nothing the policy can do";
    return false;
}

}  // namespace quen_sim
