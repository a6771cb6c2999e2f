#include "UI/UI_Main.h"

#include <algorithm>

#include "App/App.h"
#include "Img/ImgHaoshi.h"
#include "Img/ImgItem.h"
#include "Manager/CsvManager.h"
#include "Manager/ResManager.h"
#include "Sp/ParEfx.h"
#include "Rules/Saturate.h"
#include "UI/UI_Qiyu.h"
#include "UI/UI_Train.h"
#include "Scenes/Game.h"
#include "UI/UI_Gk.h"
#include "UI/UI_Break.h"
#include "UI/UI_Change.h"
#include "UI/UI_Get.h"
#include "UI/UI_Luzi.h"
#include "UI/UI_Reward.h"
#include "UI/UI_TS.h"
#include "UI/UI_Value.h"
#include "UI/UI_Video.h"
#include "UI/ValueText.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Resources.h"

namespace Quen {

QUEN_REGISTER(UI_Main);

void UI_Main::reflect(plat::Reflector& r) {
    using plat::ref;
    ref(r, "mainItemList", mainItemList);
    ref(r, "efx_skill_up", efx_skill_up);
    ref(r, "img_man", img_man);
    ref(r, "par_xishou", par_xishou);
    ref(r, "txt_main_value", txt_main_value);
    ref(r, "txt_total_lv", txt_total_lv);
    ref(r, "txt_main_exp", txt_main_exp);
    ref(r, "img_main_exp", img_main_exp);
    ref(r, "txt_total_money", txt_total_money);
    ref(r, "txt_total_power", txt_total_power);
    ref(r, "txt_total_value", txt_total_value);
    ref(r, "txt_total_haoshi", txt_total_haoshi);
    ref(r, "txt_luzi_level", txt_luzi_level);
    ref(r, "btn_lvup", btn_lvup);
    ref(r, "btn_on", btn_on);
    ref(r, "btn_off", btn_off);
    ref(r, "efx_layer", efx_layer);
    ref(r, "haoshi_pos", haoshi_pos);
    ref(r, "haoshi_moveTo", haoshi_moveTo);
    ref(r, "img_haoshi", img_haoshi);
    ref(r, "txt_task_info", txt_task_info);
    ref(r, "btn_datie", btn_datie);
    ref(r, "btn_task", btn_task);
    ref(r, "txt_lvup_hint", txt_lvup_hint);
    ref(r, "img_train_lock", img_train_lock);
    ref(r, "txt_train_lock", txt_train_lock);
    ref(r, "img_work_lock", img_work_lock);
    ref(r, "efx_promote", efx_promote);
    ref(r, "sfx_forge", sfx_forge);
    ref(r, "sfx_levelup", sfx_levelup);
    ref(r, "sfx_reward", sfx_reward);
    r.field("datie_state", datie_state);

    r.handler("btnAdd", [this](int i) { btnAdd(i); });
    r.handler("btnSet", [this](int i) { btnSet(i); });
    r.handler("btnLvUp", [this](int) { btnLvUp(); });
    r.handler("btnAllValue", [this](int) { btnAllValue(); });
    r.handler("btnDown", [this](int i) { btnDown(i); });
    r.handler("btnDaTie", [this](int) { btnDaTie(); });
    r.handler("btnTask", [this](int) { btnTask(); });
}

void UI_Main::awake() {
    keyListener_ = plat::engine().onKey([this](const std::string& key) { return onKey(key); });
}

void UI_Main::onDestroy() {
    if (keyListener_) plat::engine().removeKeyListener(keyListener_);
    keyListener_ = 0;
}

// ---------------------------------------------------------------- showing and redrawing

void UI_Main::drawView(bool arrivals) {
    for (ImgItem* slot : mainItemList) slot->init(arrivals);
    efx_skill_up->node()->hide();
    par_xishou->node()->hide();
    efx_promote->node()->hide();
    datie_state = 0;
    dealRoleImage();
    dealMainValue();
    dealSet();
    dealTask();
}

void UI_Main::show() {
    node()->show();
    drawView(true);
    if (App* app = App::Instance()) {
        if (app->as_battle) app->as_battle->stop();
        if (App::is_sound() == 1 && app->as_ui && !app->as_ui->isPlaying()) app->as_ui->play();
    }
    // A forged piece left undecided when the game last ended: the same choice again.
    if (App* app = App::Instance(); app && app->ui_get) app->ui_get->showWaiting();
}

void UI_Main::followState() {
    if (drawnRevision_ == App::stateRevision()) return;
    dealMainValue();
    dealTask();
}

void UI_Main::dealMainValue() {
    drawnRevision_ = App::stateRevision();
    dealRoleImage();  // the look follows the level, however it was reached
    App* app = App::Instance();
    // One snapshot of the character for every value this redraw shows.
    const rules::Player me = app->playerSnapshot();
    static const char* const kAttributeNames[4] = {"攻击: ", "生命: ", "防御: ", "敏捷: "};
    for (int i = 0; i < 4; ++i)
        txt_main_value[size_t(i)]->setText(kAttributeNames[i] + numberText(rules::totalValue(me, tables(), i)));

    const Grid& tiers = tables().level_name_data;
    const int tierRows = rows(tiers);
    const int tier = App::break_level();
    // A save from a longer tier table may stand past the end of this one: it keeps the last title.
    const int titleRow = std::clamp(tier, 0, std::max(0, tierRows - 1));
    txt_total_lv->setText(std::to_string(app->getTotalLv() + 1LL) + "级·" + cellText(tiers, 0, titleRow));

    const int exp = App::total_exp();
    const int need = app->levelUpExp();
    txt_main_exp->setText("经验: " + std::to_string(exp) + "/" + std::to_string(need));
    img_main_exp->fillAmount = need != 0 ? float(exp) / float(need) : 0.0f;

    txt_total_money->setText(std::to_string(App::total_money()));
    txt_total_power->setText(std::to_string(App::total_power()));
    txt_total_haoshi->setText(std::to_string(App::total_haoshi()));
    txt_luzi_level->setText("等级: " + std::to_string(App::luzi_level() + 1LL));
    txt_total_value->setText("魅力: " + std::to_string(static_cast<long long>(rules::allValue(me, tables()))));

    // Promotion opens the next tier, whose title and cost are the next row of the tier table. The top
    // tier has no such row, so the player stays at its last level and is not offered a promotion that
    // the promotion screen could only price from beyond the table.
    const bool topOfTier = App::total_level() >= app->getMaxBreakLv() - 1;
    const bool nextTierExists = tier < tierRows - 1;
    btn_lvup->setShown(topOfTier && nextTierExists);
    // At the last level of a tier forging brings no experience: the way on is the promotion.
    txt_lvup_hint->setShown(topOfTier && nextTierExists);
    dealMenuLocks();
}

int UI_Main::trainGate() const {
    // The debug build opens it almost at once.
    const App* app = App::Instance();
    return app && app->isDebug ? 1 : 10;
}

void UI_Main::dealMenuLocks() {
    const App* app = App::Instance();
    const bool locked = app->getTotalLv() < trainGate();
    img_train_lock->setShown(locked);
    if (locked) txt_train_lock->setText(std::to_string(trainGate() + 1) + "级开启");
    img_work_lock->setShown(!app->equipManager || app->equipManager->equip_list.empty());
}

void UI_Main::dealRoleImage() {
    const ResManager* res = ResManager::Instance();
    if (!res) return;
    const int index = ResManager::manIndex(App::Instance()->getTotalLv());
    if (index == drawnManIndex_) return;
    drawnManIndex_ = index;
    img_man->setAsset(ResManager::pictureAt(res->res_man, index));
    img_man->setNativeSize();
}

void UI_Main::dealMainItem() {
    for (ImgItem* slot : mainItemList) slot->dealItem();
    dealMainValue();
}

// ---------------------------------------------------------------- experience and effects

void UI_Main::getExp(int amount) {
    const rules::ExpGain gain = App::Instance()->getExp(amount);
    // A held level (the last of a tier) changed nothing: nothing is redrawn.
    if (gain == rules::ExpGain::Held) return;
    if (gain == rules::ExpGain::LevelUp) {
        makeLvUpEfx();
        play(sfx_levelup);
    }
    dealMainValue();
}

void UI_Main::play(plat::SoundChannel* s) const {
    if (s && App::is_sound() == 1) s->play();
}

void UI_Main::makePromoteEfx() {
    makeLvUpEfx();
    play(sfx_levelup);
    // Rings rather than a particle burst: a burst takes its seed from the game's random source, and
    // an effect must not change what the next forge draws.
    efx_promote->node()->show();
    efx_promote->setListener([this](const std::string& event) {
        if (event == "complete") efx_promote->node()->hide();
    });
    efx_promote->play("promote", 1);
}

void UI_Main::makeLvUpEfx() {
    efx_skill_up->node()->show();
    efx_skill_up->setListener([this](const std::string& event) {
        if (event == "complete") efx_skill_up->node()->hide();
    });
    efx_skill_up->play("skill_up", 1);
}

void UI_Main::makeXiShou() {
    par_xishou->node()->show();
    if (auto* burst = par_xishou->node()->get<plat::ParticleBurst>()) burst->play();
    par_xishou->init([this] { par_xishou->node()->hide(); });
}

void UI_Main::addHaoshi() {
    if (!img_haoshi || !efx_layer || !haoshi_pos || !haoshi_moveTo) return;
    std::unique_ptr<plat::Node> stone = img_haoshi->clone();
    stone->pos = haoshi_pos->pos;
    stone->rotation = 0;
    stone->show();
    plat::Node* placed = efx_layer->addChild(std::move(stone));
    if (auto* flying = placed->get<ImgHaoshi>()) flying->init(haoshi_moveTo);
}

// ---------------------------------------------------------------- buttons

void UI_Main::btnAdd(int index) {
    App* app = App::Instance();
    if (index == 0) {
        app->ui_video->show("观看完整视频，获得100体力？", [] {
            App::total_power(rules::satInt(App::total_power() + 100LL));
            App::Instance()->ui_ts->show("体力 + 100");
        });
    } else if (index == 1) {
        offerCash("");
    }
}

void UI_Main::offerCash(const std::string& why) {
    App::Instance()->ui_video->show(why + "观看完整视频，获得100现金？", [] {
        App::total_money(rules::satInt(App::total_money() + 100LL));
        App::Instance()->ui_ts->show("现金 + 100");
    });
}

void UI_Main::dealSet() {
    const bool on = App::is_sound() == 1;
    btn_on->setShown(on);
    btn_off->setShown(!on);
}

void UI_Main::btnSet(int index) {
    App* app = App::Instance();
    if (index == 1) {
        App::is_sound(1);
        if (app->as_ui) app->as_ui->play();
    } else if (index == 0) {
        App::is_sound(0);
        if (app->as_ui) app->as_ui->stop();
    }
    dealSet();
}

void UI_Main::btnLvUp() { App::Instance()->ui_break->show(); }

void UI_Main::btnAllValue() { App::Instance()->ui_value->show(); }

void UI_Main::btnDown(int index) {
    App* app = App::Instance();
    switch (index) {
        case 0: app->ui_talk->Show(); break;
        case 1: app->ui_qiyu->show(); break;
        case 2: {
            // Training is the one level gate of the menu; its badge shows the level before a tap.
            const int gate = trainGate();
            if (app->getTotalLv() >= gate) {
                app->ui_change->Show([] { App::Instance()->ui_train->show(); });
            } else {
                app->ui_ts->show("人物达到 " + std::to_string(gate + 1) + "级 开启");
            }
            break;
        }
        case 3: app->ui_luzi->show(); break;
        case 4:
            if (app->equipManager && !app->equipManager->equip_list.empty()) app->ui_gk->show();
            else app->ui_ts->show("请先【造型】获得装备才能赚钱");
            break;
        default: break;
    }
}

void UI_Main::btnDaTie() {
    if (App::total_power() < 1) {
        btnAdd(0);
        return;
    }
    App::SaveBatch batch;  // the stamina spent and the task count it makes are stored together
    App::total_power(App::total_power() - 1);
    txt_total_power->setText(std::to_string(App::total_power()));
    if (datie_state == 0) {
        datie_state = 1;
        roleDaTie();
    }
}

void UI_Main::roleDaTie() {
    App* app = App::Instance();
    app->ui_get->show();
    play(sfx_forge);
    datie_state = 0;
    app->checkTask(0);
}

// ---------------------------------------------------------------- task chain

int UI_Main::taskTarget() {
    const Grid& tasks = tables().task_data;
    const int row = App::task_index();
    return rules::satInt(cellInt(tasks, 1, row) + (long long)cellInt(tasks, 2, row) * App::task_level());
}

void UI_Main::dealTask() {
    const Grid& tasks = tables().task_data;
    const int count = App::task_complete();
    const int target = taskTarget();
    const bool done = count >= target;
    // The kit's number gold while under way, its good green at the goal: both read on the task bar's
    // dark blue at more than 4.5:1 (the layout test measures it).
    const char* colour = done ? kTaskDoneColour : kTaskOpenColour;
    // Actions past the goal still count (they are kept until the task is collected); the line shows
    // at most the goal.
    txt_task_info->setText(cellText(tasks, 0, App::task_index()) + " <color=" + colour + ">( " +
                           std::to_string(std::min(count, target)) + " / " + std::to_string(target) +
                           " )</color> 次");
    plat::Resources* res = plat::services().resources;
    if (auto* face = btn_task->node()->get<plat::Picture>(); face && res) {
        face->setAsset(res->picture(done ? "ui/btn_green" : "ui/btn_gray"));
        btn_task->downFace = res->picture(done ? "ui/btn_green_down" : "ui/btn_gray_down");
    }
}

void UI_Main::btnTask() {
    if (App::task_complete() < taskTarget()) {
        App::Instance()->ui_ts->show("任务还没完成，再加把劲！");
        return;
    }
    App::SaveBatch batch;  // the next task and its reward are stored together
    App::task_complete(0);
    int next = App::task_index() + 1;
    if (next >= 5) {
        next = 0;
        App::task_level(rules::satInt(App::task_level() + 1LL));
    }
    App::task_index(next);
    App::Instance()->settleUndoableTask();
    dealTask();
    // The reward is read from the row of the task that has just become current, not of the one
    // finished: collecting the fifth task pays from the first row.
    const int kind = gameRandom().range(0, 3);
    const int amount = cellInt(tables().task_data, 3 + kind, next);
    App::Instance()->ui_reward->show(kind, amount);
    play(sfx_reward);
}

// ---------------------------------------------------------------- keyboard

bool UI_Main::onKey(const std::string& key) {
    if (key == "space") {
        // Only while a tap could reach the forge button: the main screen is up and no dialog covers it.
        if (!btn_datie || !btn_datie->node()->shownInTree() || !btn_datie->pressable) return false;
        if (plat::engine().isBlocked(btn_datie)) return false;
        btn_datie->press();
        return true;
    }
    if (key == "escape") {
        if (plat::Button* close = plat::engine().topmostCloseButton()) {
            close->press();
            return true;
        }
        return false;
    }
    return false;
}

}  // namespace Quen
