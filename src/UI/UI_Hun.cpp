/*
 * Draws the current contract from the stored level and damage, and settles it each time the screen
 * is redrawn. A reached need is awarded there: the new level and damage are stored, the ring is
 * announced, and the screen is drawn again from the new values. Both battle buttons end in
 * makeBattle, the video one by way of the video screen's callback.
 */
#include "UI/UI_Hun.h"

#include <algorithm>

#include "App/App.h"
#include "Manager/CsvManager.h"
#include "Manager/EquipManager.h"
#include "Manager/ResManager.h"
#include "Rules/Training.h"
#include "Sp/SpRole.h"
#include "UI/UI_Battle.h"
#include "UI/UI_HunReward.h"
#include "UI/UI_Main.h"
#include "UI/UI_TS.h"
#include "UI/UI_Video.h"

namespace Quen {

QUEN_REGISTER(UI_Hun);

void UI_Hun::reflect(plat::Reflector& r) {
    using plat::ref;
    ref(r, "txt_damage", txt_damage);
    ref(r, "img_damage", img_damage);
    ref(r, "txt_hun_name", txt_hun_name);
    ref(r, "img_huan", img_huan);
    ref(r, "ui_reward", ui_reward);
    ref(r, "sp_role", sp_role);
    ref(r, "btn_battle", btn_battle);
    ref(r, "btn_video_battle", btn_video_battle);
    ref(r, "txt_no_free", txt_no_free);
    ref(r, "img_layer", img_layer);
    ref(r, "sfx_ring", sfx_ring);
    ref(r, "efx_sign", efx_sign);
    r.field("need_damage", need_damage);
    Screen::reflect(r);
    r.handler("btnBattle", [this](int i) { btnBattle(i); });
    r.handler("btnReward", [this](int) { btnReward(); });
}

void UI_Hun::redraw() {
    ui_reward->node()->hide();
    efx_sign->node()->hide();
    // Drawn before settling, because the return below leaves this as the final picture when no
    // ring is due.
    deaHun();

    rules::HunState s{App::hun_level(), App::hun_damage()};
    // Read before settleHun changes the state, so that the message names the ring just won and not
    // the one after it.
    const int ring = rules::hunRingsWon(tables(), s.hun_level);
    if (!rules::settleHun(tables(), s)) return;
    {
        App::SaveBatch batch;  // the ring and the damage that starts again are stored together
        App::hun_damage(s.hun_damage);
        App::hun_level(s.hun_level);
    }
    App* app = App::Instance();
    app->ui_ts->show("获得 " + cellText(tables().hun_data, 0, ring));
    if (sfx_ring && App::is_sound() == 1) sfx_ring->play();
    efx_sign->node()->show();
    efx_sign->setListener([this](const std::string& event) {
        if (event == "complete") efx_sign->node()->hide();
    });
    efx_sign->play("sign", 1);
    deaHun();
    app->ui_main->dealMainItem();
}

// Once all rings are won it returns before any ring row is looked up, leaving need_damage as it
// was. Otherwise either the free button or the video button shows, never both.
void UI_Hun::deaHun() {
    const int level = App::hun_level();
    if (rules::hunAllWon(tables(), level)) {
        for (plat::Node* n : {img_layer, txt_no_free, btn_battle, btn_video_battle}) n->hide();
        return;
    }
    const int ring = rules::hunRingsWon(tables(), level);
    img_layer->show();
    btn_battle->show();
    txt_no_free->hide();
    btn_video_battle->hide();
    if (App::hun_free_battle() == 1) {
        txt_no_free->show();
        btn_video_battle->show();
        btn_battle->hide();
    }
    // Set before dealDamage below, which reads it for both the text and the bar.
    need_damage = rules::hunNeedDamage(tables(), ring);
    sp_role->init(false, ring, 1);
    if (const ResManager* res = ResManager::Instance()) img_huan->setAsset(ResManager::pictureAt(res->res_huan_icon, ring));
    const Grid& rings = tables().hun_data;
    txt_hun_name->setText(cellText(rings, 0, ring));
    // The table counts ring qualities from 1.
    txt_hun_name->setColor(qualityColor(cellInt(rings, 6, ring) - 1));
    dealDamage();
}

void UI_Hun::dealDamage() {
    const int damage = std::max(0, App::hun_damage());  // a damaged save below 0 shows none
    txt_damage->setText(App::getStr_num(damage) + " / " + App::getStr_num(need_damage));
    // A need of 0 gives a full bar instead of a division by zero. Damage 50 of 200 fills 0.25; 300
    // of 200 gives 1.5, which is clamped to 1.
    const float fill = need_damage > 0 ? float(damage) / float(need_damage) : 1.0f;
    img_damage->fillAmount = std::clamp(fill, 0.0f, 1.0f);
}

void UI_Hun::btnBattle(int index) {
    if (index == 0) {
        makeBattle();
    } else if (index == 1) {
        App::Instance()->ui_video->show("观看完整视频，获得合同挑战机会？", [this] { makeBattle(); });
    }
}

// Shared by free and video battles. Either leaves the flag at 1, so deaHun offers the video button
// from then on while the flag stays 1.
void UI_Hun::makeBattle() {
    App::SaveBatch batch;  // the day's free battle used and the task count of the start, together
    node()->hide();
    App::Instance()->ui_battle->show(1);
    App::hun_free_battle(1);
}

void UI_Hun::btnReward() { ui_reward->show(); }

}  // namespace Quen
