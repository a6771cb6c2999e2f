/*
 * Puts a duel on screen: the rules object decides every hit, and this screen feeds it time, shows
 * its events and books the rewards. `show` clears the last battle, seeds and builds the duel,
 * places two fighters and starts it with this screen as listener. `fixedTick` then advances it,
 * its events come back through `roundBegun`, `shotFired`, `turnLost` and `finished`, and
 * `checkAttack` lands the shot in flight. `syncClock` copies the duel's values into the public
 * fields and both fighters, so those are a view of the duel and not its source. `makeResult`
 * freezes time under a result panel until `btnResult` releases it and moves the progress on.
 */
#include "UI/UI_Battle.h"

#include <algorithm>

#include "App/App.h"
#include "Sp/Efx.h"
#include "Layer/InfoLayer.h"
#include "Manager/AdsManager.h"
#include "Manager/CsvManager.h"
#include "Rules/Power.h"
#include "Rules/Training.h"
#include "Manager/ResManager.h"
#include "Sp/SpNum.h"
#include "Sp/SpRole.h"
#include "UI/UI_Main.h"
#include "UI/UI_Video.h"
#include "UI/UI_Hun.h"
#include "UI/UI_WuHun.h"
#include "platform/Engine.h"

namespace Quen {

QUEN_REGISTER(UI_Battle);

void UI_Battle::reflect(plat::Reflector& r) {
    using plat::ref;
    ref(r, "img_yao_our", img_yao_our);
    ref(r, "img_yao_enemy", img_yao_enemy);
    ref(r, "txt_yao_our_value", txt_yao_our_value);
    ref(r, "txt_yao_enemy_value", txt_yao_enemy_value);
    ref(r, "sp_role", sp_role);
    ref(r, "sp_enemy", sp_enemy);
    ref(r, "sp_wuhun", sp_wuhun);
    ref(r, "bullet_layer", bullet_layer);
    ref(r, "sp_num", sp_num);
    ref(r, "sp_buff_num", sp_buff_num);
    ref(r, "hit_efx", hit_efx);
    ref(r, "efx_layer", efx_layer);
    ref(r, "txt_round", txt_round);
    ref(r, "ui_lose", ui_lose);
    ref(r, "ui_win", ui_win);
    ref(r, "ui_wuhun_win", ui_wuhun_win);
    ref(r, "ui_lose_hun", ui_lose_hun);
    ref(r, "bnt_open_speed", bnt_open_speed);
    ref(r, "bnt_speed", bnt_speed);
    ref(r, "txt_speed", txt_speed);
    ref(r, "img_role_hun", img_role_hun);
    ref(r, "txt_hun_damage", txt_hun_damage);
    ref(r, "txt_whuhun_get", txt_whuhun_get);
    ref(r, "txt_lose_title", txt_lose_title);
    ref(r, "txt_lose_info", txt_lose_info);
    ref(r, "info_layer", info_layer);
    ref(r, "sfx_shot", sfx_shot);
    ref(r, "sfx_hit", sfx_hit);
    ref(r, "sfx_crit", sfx_crit);
    ref(r, "sfx_win", sfx_win);
    ref(r, "sfx_lose", sfx_lose);
    // Of these values, `show` sets max_round_count, battle_index and game_battle_type once per
    // battle; `syncClock` overwrites the other six from the duel, so changing them here does not
    // steer the fight.
    r.field("round_count", round_count);
    r.field("max_round_count", max_round_count);
    r.field("battle_index", battle_index);
    r.field("counter_battle", counter_battle);
    r.field("battle_state", battle_state);
    r.field("run_index", run_index);
    r.field("is_our_act", is_our_act);
    r.field("game_battle_type", game_battle_type);
    r.field("total_hun_damage", total_hun_damage);

    r.handler("btnResult", [this](int i) { btnResult(i); });
    r.handler("btnInfo", [this](int) { btnInfo(); });
    r.handler("btnSpeedOpen", [this](int) { btnSpeedOpen(); });
    r.handler("btnSpeed", [this](int) { btnSpeed(); });
}

namespace {

void destroyTagged(plat::Node* parent, std::initializer_list<int> tags) {
    if (!parent) return;
    for (int tag : tags) parent->destroyChildrenWithTag(tag);
}

void setShown(plat::Node* n, bool shown) {
    if (n) n->setShown(shown);
}

}  // namespace

// Pairs interns with icons by position and stops at the shorter list, so with 5 interns and 4
// icons the fifth appears neither as an icon nor in the text. Icons left over are not hidden here;
// `show` hides them all beforehand. Levels are stored from 0 and shown from 1, added as a long
// long so that the largest int cannot overflow.
void UI_Battle::showInterns(const std::vector<plat::Node*>& icons, plat::Label* values,
                            const std::vector<const YaoData*>& list) {
    const ResManager* res = ResManager::Instance();
    std::string text;
    for (size_t k = 0; k < list.size() && k < icons.size(); ++k) {
        plat::Node* icon = icons[k];
        icon->show();
        if (auto* head = icon->findChild("img_head"); head && res)
            if (auto* pic = head->get<plat::Picture>()) pic->setAsset(ResManager::pictureAt(res->res_yao_head, list[k]->yao_shou_index));
        if (auto* lv = icon->findChild("txt_lv"))
            if (auto* label = lv->get<plat::Label>()) label->setText(std::to_string(list[k]->yao_shou_level + 1LL) + "级");
        // Each intern's bonus is written under its own icon, where it cannot be read as another's.
        if (auto* info = icon->findChild("txt_info"))
            if (auto* label = info->get<plat::Label>()) label->setText(list[k]->yao_shou_info());
        text += list[k]->yao_shou_info() + "\n";
    }
    // The whole list stays in `values` (what scripts read), not drawn: the icons carry it.
    if (!list.empty() && values) values->setText(text);
}

// Type 0 is a stage battle, 1 the soul's and 2 the trainer's. The type is stored first because
// `initBattle`, `makeResult` and `btnResult` all branch on it.
void UI_Battle::show(int t_type) {
    App* app = App::Instance();
    game_battle_type = t_type;
    total_hun_damage = 0;
    if (t_type == 0) app->checkTask(1);
    else if (t_type == 1) app->checkTask(2);

    for (plat::Node* n : {ui_lose, ui_win, ui_lose_hun, ui_wuhun_win}) setShown(n, false);
    if (info_layer) info_layer->node()->hide();
    node()->show();

    // Shots and effects of a battle that was left early would otherwise hang over the new one.
    // Only children with these tags go; anything else in the layers stays.
    destroyTagged(bullet_layer, {kTagBullet});
    destroyTagged(efx_layer, {kTagEfx, kTagNum});

    for (plat::Node* n : img_yao_our) n->hide();
    for (plat::Node* n : img_yao_enemy) n->hide();
    if (txt_yao_our_value) txt_yao_our_value->node()->hide();
    if (txt_yao_enemy_value) txt_yao_enemy_value->node()->hide();

    std::vector<const YaoData*> ours;
    if (app->yaoManager)
        for (const auto& y : app->yaoManager->yao_shou_battle_list) ours.push_back(y.get());
    showInterns(img_yao_our, txt_yao_our_value, ours);

    if (img_role_hun) img_role_hun->node()->hide();

    // The duel decides the battle: its own random stream starts here from the game's, and the enemy
    // interns of a stage battle are its first draws.
    std::vector<rules::YaoData> drawn;
    // One number from the game's stream seeds both the duel and the effects. The effects get a
    // changed seed and a stream of their own, so the random turn of a hit picture never shifts
    // what the duel draws.
    const uint32_t seed = gameRandom().next();
    fxRandom_.reseed(seed ^ 0x9e3779b9u);
    duel_ = std::make_shared<rules::Duel>(rules::makeDuel(app->playerSnapshot(), tables(), t_type, seed, &drawn));
    app->yao_shou_enemy_list.clear();
    for (const rules::YaoData& r : drawn) {
        YaoData y;
        // Assigns only the rules part of the intern; what the manager's type adds keeps its
        // default values.
        static_cast<rules::YaoData&>(y) = r;
        app->yao_shou_enemy_list.push_back(y);
    }
    if (t_type == 0) {
        // The pointers are taken once the enemy list is complete, so no later push_back can move
        // the interns they point to. They are needed only during the `showInterns` call.
        std::vector<const YaoData*> theirs;
        for (const auto& y : app->yao_shou_enemy_list) theirs.push_back(&y);
        showInterns(img_yao_enemy, txt_yao_enemy_value, theirs);
    }

    max_round_count = rules::Duel::kMaxRounds;
    // The duel gets the same limit that the round label prints, so the two cannot disagree.
    duel_->max_round_count = max_round_count;
    battle_index = App::small_gk_index();
    // Has to come before the duel starts: the listener methods index `sp_role_list`, which is
    // filled here.
    initBattle();
    duel_->start(this);
    syncClock();

    if (App::is_sound() == 1 && app->as_battle && !app->as_battle->isPlaying()) app->as_battle->play();
    if (app->as_ui) app->as_ui->stop();
    // A `held_` left true by the last battle would make a dialog over this one look already
    // handled, and the clock would keep running under it.
    held_ = false;
    plat::engine().timeScale = float(App::battle_speed());
    dealSpeed();
}

// Puts the player at place 0 and the opponent at place 1, the order of the duel's own fighters;
// the shooter, target and fighter numbers in the duel's events index this list directly. All three
// fighters are hidden first, so the opponent not used in this battle type stays out of sight.
void UI_Battle::initBattle() {
    for (SpRole* f : {sp_role, sp_enemy, sp_wuhun}) f->node()->hide();
    sp_role_list.clear();
    SpRole* opponent = game_battle_type == 2 ? sp_wuhun : sp_enemy;
    for (SpRole* f : {sp_role, opponent}) {
        f->node()->show();
        sp_role_list.push_back(f);
    }
    for (size_t k = 0; k < sp_role_list.size(); ++k) {
        SpRole* f = sp_role_list[k];
        f->sp_index = int(k);
        if (f->is_our) f->init(true, -1, 0);
        else if (game_battle_type == 0) f->init(true, battle_index, 0);
        else if (game_battle_type == 1) f->init(true, App::hun_level(), 1);
        else f->init(true, -1, 2);
    }
}

// Copies the duel's state outwards, never back. It runs after the start, after each tick, after
// each landed shot and after a skip; a new place that advances the duel must call it too, or the
// bars and counters show old values.
void UI_Battle::syncClock() {
    if (!duel_) return;
    round_count = duel_->round_count;
    counter_battle = duel_->counter_battle;
    battle_state = duel_->battle_state;
    run_index = duel_->run_index;
    is_our_act = duel_->is_our_act;
    total_hun_damage = duel_->total_hun_damage;
    for (size_t k = 0; k < sp_role_list.size() && k < 2; ++k) sp_role_list[k]->sync(duel_->fighters[k]);
}

// Stops the clock while something covers the player's fighter and restarts it afterwards, for
// example from x 2 to 0 and back to x 2. It acts only when the covered state changes, so the zero
// that `makeResult` sets is not undone on every frame. A finished duel never counts as covered.
bool UI_Battle::holdUnderDialog() {
    const bool covered = duel_ && !duel_->finished() && sp_role && plat::engine().isCovered(sp_role->node());
    if (covered != held_) {
        held_ = covered;
        float& scale = plat::engine().timeScale;
        // A dialog that set a speed of its own as it closed (the values panel: normal speed) keeps it.
        if (covered) scale = 0;
        else if (scale == 0) scale = float(App::battle_speed());
    }
    return covered;
}

// The frame update checks as well, so the release does not depend on a fixed step arriving while
// the time scale is 0.
void UI_Battle::update(float) { holdUnderDialog(); }

void UI_Battle::fixedTick(float step) {
    if (!duel_ || duel_->finished()) return;
    // Tested before the tick, so that a dialog opened since the last frame does not let one more
    // step through.
    if (holdUnderDialog()) return;
    duel_->tick(step);
    syncClock();
}

void UI_Battle::roundBegun(int round) {
    if (txt_round)
        txt_round->setText("第 " + std::to_string(round) + "/" + std::to_string(max_round_count) + " 回合");
}

void UI_Battle::shotFired(int shooter, bool) {
    if (skipping_) return;  // lands at once, see skipToEnd
    playSfx(sfx_shot);
    sp_role_list[size_t(shooter)]->addBullet();
}

// Plays the rest of the duel in steps of the engine's fixed length, landing each shot through
// `checkAttack` as a watched battle does, so soul damage is stored all the same. `skipping_` mutes
// shots and labels, but `finished` does not test it, so the result still gets its panel. Returns
// the seconds `playOut` reports, or 0 without a duel.
float UI_Battle::skipToEnd() {
    if (!duel_) return 0;
    skipping_ = true;
    const float seconds = rules::playOut(*duel_, plat::Engine::kFixedStep, [this] {
        bool is_miss = false;
        checkAttack(duel_->shooterInFlight() == 0, is_miss);
    });
    syncClock();
    skipping_ = false;
    return seconds;
}

void UI_Battle::turnLost(int fighter) { sp_role_list[size_t(fighter)]->loseTurn(); }

// 0 stands for a win and 1 for a loss, the same numbers that `btnResult` branches on.
void UI_Battle::finished(bool won) { makeResult(won ? 0 : 1); }

// Resolves the shot in flight and shows what came of it; with no shot in flight it changes nothing
// and reports no miss. Who shot and who was hit is read from the duel's result.
void UI_Battle::checkAttack(bool is_our, bool& is_miss) {
    is_miss = false;
    if (!duel_ || !duel_->shotInFlight()) return;
    // Read before `land`, which may raise the total: going from 300 to 420 stores 120. Reading it
    // afterwards would always give 0 and lose the damage.
    const int before = duel_->total_hun_damage;
    const rules::ShotResult r = duel_->land();
    syncClock();
    is_miss = r.dodge;
    // The soul's damage is stored as it is dealt, so a battle cut short keeps what it did.
    if (const int dealt = duel_->total_hun_damage - before; dealt > 0)
        App::hun_damage(rules::addSat(App::hun_damage(), dealt));
    if (skipping_) return;  // nothing to show
    SpRole* a = sp_role_list[size_t(r.shooter)];
    SpRole* t = sp_role_list[size_t(r.target)];
    const plat::Vec3 tp = t->node()->pos, ap = a->node()->pos;
    // Labels over the target lean away from the screen's middle, the crit label the other way.
    const float side = t->is_our ? -80.0f : 80.0f;
    // Labels start 200 above the fighter, and `addBuffNum` lowers its own by 30, so words sit at
    // 170, a little under the numbers.
    auto over = [](plat::Vec3 p, float dx) { return plat::Vec3{p.x + dx, p.y + 200, p.z}; };

    if (r.stun) addBuffNum(over(tp, side), 0);
    if (r.dodge) addBuffNum(over(tp, side), 3);
    if (!r.dodge) {
        // Damage is passed negated and healing as it is, so a hit of 50 arrives as -50. A dodged
        // shot gets neither number nor hit sound.
        addNum(over(tp, 0), -r.damage, 0, r.crit);
        playSfx(r.crit ? sfx_crit : sfx_hit);
        if (r.crit) addBuffNum(over(tp, -side), 1);
        if (r.lifesteal) addNum(over(ap, 0), r.heal, 10, false);
    }
    if (r.counter) addBuffNum(over(tp, side), 4);
    if (r.combo) addBuffNum(over(ap, 0), 2);

}

void UI_Battle::makeResult(int index) {
    App* app = App::Instance();
    // Freezes the game behind the panel; `btnResult` must run to set time going again.
    plat::engine().timeScale = 0;
    if (index == 1) {
        playSfx(sfx_lose);
        if (game_battle_type == 1) {
            setShown(ui_lose_hun, true);
            if (txt_hun_damage) txt_hun_damage->setText("本次伤害: " + App::getStr_num(total_hun_damage));
        } else {
            // One panel ends the stage and the trainer's battles, each in its own words.
            const bool trainer = game_battle_type == 2;
            if (txt_lose_title) txt_lose_title->setText(trainer ? "特训失败" : "工作失败");
            if (txt_lose_info)
                txt_lose_info->setText(trainer ? "教官技高一筹，提升实力再来特训！" : "对手太强了，提升实力再来挑战！");
            setShown(ui_lose, true);
        }
        if (auto* ads = AdsManager::Instance()) ads->showInser();
        return;
    }
    playSfx(sfx_win);
    if (game_battle_type == 0) {
        setShown(ui_win, true);
    } else if (game_battle_type == 2) {
        setShown(ui_wuhun_win, true);
        // Computed from the star level just beaten, since `btnResult` raises it only later. The
        // liquor is paid when the panel opens, unlike a stage's money, which is paid on the
        // button.
        const int liquor = rules::wuhunLiquor(rules::wuhunStar(tables(), App::wuhun_star_lv()));
        if (txt_whuhun_get) txt_whuhun_get->setText("+ " + std::to_string(liquor));
        App::total_yulu(rules::addSat(App::total_yulu(), liquor));
    }
    (void)app;
}

// Index 1 leaves a lost battle without moving any progress; any other index is taken as a win.
// Time returns to normal speed, not to the battle speed, because the game's other screens follow.
void UI_Battle::btnResult(int index) {
    App* app = App::Instance();
    plat::engine().timeScale = 1;
    if (index == 1) {
        node()->hide();
        if (game_battle_type == 1 && app->ui_hun) app->ui_hun->show();
    } else if (game_battle_type == 0) {
        {
            App::SaveBatch batch;  // the stage, the partners it opens and the pay are stored together
            // Ten small stages make a big one: after 3 comes 4, but after 9 the count returns to 0
            // and the big stage goes up by one.
            int small = App::small_gk_index() + 1;
            if (small >= 10) {
                small = 0;
                App::big_gk_index(rules::addSat(App::big_gk_index(), 1));
            }
            App::small_gk_index(small);
            node()->hide();
            // Runs after both stage numbers are set, so the partners are checked against the stage
            // just reached.
            app->checkPartner();
            App::total_money(rules::addSat(App::total_money(), 10));
        }
        // The stone flies to the counter and counts when it lands.
        if (app->ui_main && rules::stageDropsStone(tables(), App::break_level(), gameRandom())) app->ui_main->addHaoshi();
    } else if (game_battle_type == 2) {
        node()->hide();
        // Raised before the screen below is shown, so that it opens on the new star level.
        App::wuhun_star_lv(rules::addSat(App::wuhun_star_lv(), 1));
        if (app->ui_wuhun) app->ui_wuhun->show();
    }
    // The battle music stops whatever the sound setting; the menu music returns only with sound
    // on, and is not restarted if already playing.
    if (app->as_battle) app->as_battle->stop();
    if (App::is_sound() == 1 && app->as_ui && !app->as_ui->isPlaying()) app->as_ui->play();
}

void UI_Battle::btnInfo() {
    if (info_layer) info_layer->show();
}

// Exactly one of the two buttons is left shown: the offer to unlock, or the speed button with its
// current step once unlocked.
void UI_Battle::dealSpeed() {
    setShown(bnt_open_speed, true);
    setShown(bnt_speed, false);
    if (App::speed_open() == 1) {
        setShown(bnt_open_speed, false);
        setShown(bnt_speed, true);
        if (txt_speed) txt_speed->setText("速度 x " + std::to_string(App::battle_speed()));
    }
}

// The running clock is changed only while the fight is really moving. A scale of 0 means a dialog
// or the result panel holds it, and writing a speed then would set the battle going behind that
// panel.
void UI_Battle::btnSpeedOpen() {
    App::Instance()->ui_video->show("观看完整视频，开启战斗加速功能？", [this] {
        // What the video bought is felt at once: the battle under the dialog goes on at x 2 (a stored
        // speed already higher is kept), as the speed button would step it.
        App::SaveBatch batch;
        App::speed_open(1);
        App::battle_speed(std::max(2, App::battle_speed()));
        // (Held under a dialog, the fight resumes at the new speed when the dialog is gone.)
        if (duel_ && !duel_->finished() && node()->shownInTree() && !held_ && plat::engine().timeScale > 0)
            plat::engine().timeScale = float(App::battle_speed());
        dealSpeed();
    });
}

// Steps 1, 2, 3 and back to 1. The speed is stored as well as applied, so the next battle starts
// with it.
void UI_Battle::btnSpeed() {
    int speed = App::battle_speed() + 1;
    if (speed > 3) speed = 1;
    App::battle_speed(speed);
    plat::engine().timeScale = float(speed);
    if (txt_speed) txt_speed->setText("速度 x " + std::to_string(speed));
}

// Clones the template and calls `init` only once the copy is in the layer. The clone is moved into
// `addChild`, so from there on the returned node has to be used; `addNum` and `addBuffNum` follow
// the same order.
void UI_Battle::addHitEfx(plat::Vec3 pos) {
    if (!hit_efx || !efx_layer) return;
    auto n = hit_efx->clone();
    n->pos = pos;
    n->rotation = float(fxRandom_.range(0, 180));
    n->show();
    plat::Node* placed = efx_layer->addChild(std::move(n));
    if (auto* e = placed->get<Efx>()) e->init();
}

void UI_Battle::addNum(plat::Vec3 pos, int t_value, int type, bool is_baoji) {
    if (!sp_num || !efx_layer) return;
    auto n = sp_num->clone();
    n->pos = pos;
    n->rotation = 0;
    if (is_baoji) n->scale = {1.5f, 1.5f};
    n->show();
    plat::Node* placed = efx_layer->addChild(std::move(n));
    if (auto* s = placed->get<SpNum>()) s->init(t_value, type);
}

void UI_Battle::addBuffNum(plat::Vec3 pos, int type) {
    if (!sp_buff_num || !efx_layer) return;
    auto n = sp_buff_num->clone();
    n->pos = {pos.x, pos.y - 30, pos.z};
    n->rotation = 0;
    n->show();
    plat::Node* placed = efx_layer->addChild(std::move(n));
    if (auto* s = placed->get<SpBuffNum>()) s->init(type);
}

// The sound setting is read at each play, so switching it during a battle takes effect with the
// next effect. A channel the scene lacks is simply silent.
void UI_Battle::playSfx(plat::SoundChannel* s) {
    if (s && App::is_sound() == 1) s->play();
}

}  // namespace Quen
