/*
 * Runs the training and awakening pages. Tabs go through btnPage() to dealWuHun(), which hides
 * both pages and redraws the chosen one from App's stored counters. A battle hides the screen and
 * hands over to UI_Battle; an awakening starts the burst, and its callback spends the liquor,
 * draws the bonus and redraws. awakening() is the shared lock that the tabs, the close button and
 * the awakening button test first.
 */
#include "UI/UI_WuHun.h"

#include <algorithm>
#include <array>

#include "App/App.h"
#include "Img/ImgWuHunBox.h"
#include "Layer/ValueLayer.h"
#include "Manager/CsvManager.h"
#include "Sp/ParEfx.h"
#include "Rules/Duel.h"
#include "Rules/Power.h"
#include "Rules/Training.h"
#include "UI/UI_Battle.h"
#include "UI/UI_TS.h"
#include "UI/UI_Video.h"
#include "platform/Anim.h"

namespace Quen {

QUEN_REGISTER(UI_WuHun);

void UI_WuHun::reflect(plat::Reflector& r) {
    using plat::ref;
    ref(r, "img_train", img_train);
    ref(r, "img_awake", img_awake);
    ref(r, "img_page_dis", img_page_dis);
    ref(r, "btn_page", btn_page);
    ref(r, "img_star_show", img_star_show);
    ref(r, "img_wuhun_box", img_wuhun_box);
    ref(r, "txt_train_count", txt_train_count);
    ref(r, "txt_train_free", txt_train_free);
    ref(r, "txt_yulu_num", txt_yulu_num);
    ref(r, "value_layer", value_layer);
    ref(r, "btn_battle", btn_battle);
    ref(r, "par_awake", par_awake);
    ref(r, "btn_jiaoguan", btn_jiaoguan);
    ref(r, "sfx_awake", sfx_awake);
    r.handler("btnPage", [this](int i) { btnPage(i); });
    r.handler("btnBattle", [this](int) { btnBattle(); });
    r.handler("btnMake", [this](int) { btnMake(); });
    r.handler("btnClose", [this](int) { btnClose(); });
}

bool UI_WuHun::awakening() const {
    // Both conditions count: a burst whose node is hidden does not lock the screen.
    const auto* burst = par_awake->node()->get<plat::ParticleBurst>();
    return par_awake->node()->shownSelf() && burst && burst->playing();
}

void UI_WuHun::show() {
    node()->show();
    btnPage(0);
}

void UI_WuHun::btnPage(int index) {
    // The index must fit both lists, since both are indexed with it below.
    if (awakening() || index < 0 || size_t(index) >= btn_page.size() || size_t(index) >= img_page_dis.size()) return;
    for (size_t k = 0; k < btn_page.size() && k < img_page_dis.size(); ++k) {
        img_page_dis[k]->show();
        btn_page[k]->pressable = true;
    }
    img_page_dis[size_t(index)]->hide();
    // The selected tab cannot be pressed again until another one is chosen.
    btn_page[size_t(index)]->pressable = false;
    dealWuHun(index);
}

void UI_WuHun::dealWuHun(int index) {
    img_train->hide();
    img_awake->hide();
    // Every page change starts with the burst hidden and its button back.
    par_awake->node()->hide();
    btn_jiaoguan->show();
    if (index == 1) {
        img_awake->show();
        dealAwake();
    } else if (index == 0) {
        img_train->show();
        dealTrain();
    }
}

void UI_WuHun::dealTrain() {
    const int star = App::wuhun_star_lv();
    // With a star level of 2, stars 0 and 1 are shown and the rest hidden.
    for (size_t i = 0; i < img_star_show.size(); ++i) img_star_show[i]->setShown(int(i) < star);
    for (ImgWuHunBox* box : img_wuhun_box) box->init();
    txt_train_count->node()->hide();
    txt_train_free->hide();
    const int count = App::wuhun_battle_count();
    // At the limit the battle button gives way to the notice; this is what keeps the daily limit,
    // as btnBattle() does not test the count.
    if (count >= rules::kWuhunBattlesPerDay) {
        txt_train_free->show();
        btn_battle->hide();
    } else {
        btn_battle->show();
        txt_train_count->node()->show();
        txt_train_count->setText("今日次数: " + std::to_string(std::max(0, count)) + " / " +
                                 std::to_string(rules::kWuhunBattlesPerDay));
    }
}

void UI_WuHun::btnBattle() {
    App::SaveBatch batch;  // the battle counted and the task count of its start, together
    node()->hide();
    App::Instance()->ui_battle->show(2);
    // A negative stored count is taken as 0, so -3 becomes 1 after this battle.
    App::wuhun_battle_count(rules::addSat(std::max(0, App::wuhun_battle_count()), 1));
}

void UI_WuHun::dealAwake() {
    txt_yulu_num->setText(std::to_string(std::max(0, App::total_yulu())));
    value_layer->init(0);
}

void UI_WuHun::btnMake() {
    // A second press during the burst would otherwise start another awakening.
    if (awakening()) return;
    App* app = App::Instance();
    if (App::total_yulu() <= 0) {
        app->ui_video->show("观看完整视频，获得10个茅台？", [this] {
            // A negative stock (a damaged save) counts as none.
            App::total_yulu(rules::addSat(std::max(0, App::total_yulu()), 10));
            dealAwake();
        });
        // The video only fills the stock; the player presses again to awaken.
        return;
    }
    btn_jiaoguan->hide();
    par_awake->node()->show();
    if (auto* burst = par_awake->node()->get<plat::ParticleBurst>()) burst->play();
    if (sfx_awake && App::is_sound() == 1) sfx_awake->play();
    par_awake->init([this] {
        {
            App::SaveBatch batch;  // the liquor spent and the bonus it bought are stored together
            // The stock was above zero at the press, and the liquor is taken here rather than
            // there, together with the bonus.
            App::total_yulu(App::total_yulu() - 1);
            makeJueXing();
        }
        dealAwake();
        btn_jiaoguan->show();
    });
}

void UI_WuHun::makeJueXing() {
    // What the values panel shows now: an awakening never lifts a chance or resistance past the ceiling.
    const rules::Player me = App::Instance()->playerSnapshot();
    std::array<float, 16> shown{};
    // The totals are read before the new gain is stored, so the draw judges the ceiling by the
    // values as they stand.
    for (int i = 0; i < 16; ++i) shown[size_t(i)] = rules::totalValue(me, tables(), i);
    const rules::JueXing j = rules::drawJueXing(gameRandom(), shown);
    // Value index i has its name in row i + 1: index 4 reads row 5, and from index 4 on the gain
    // is shown as a percentage.
    const std::string name = cellText(tables().equip_value_data, j.index + 1, 0);
    App::Instance()->ui_ts->show(name + " + " + std::to_string(j.gain) + (j.index >= 4 ? "%" : ""));
    App::setWuHunValue(j.index, rules::addSat(App::getWuHunValue(j.index), j.gain));
}

void UI_WuHun::btnClose() {
    if (awakening()) return;
    node()->hide();
}

}  // namespace Quen
