/*
 * Shows one intern and carries out its promotion, its sending to work and its return. show() keeps
 * a shared pointer to the roster record, and dealInfo() works out the copies and cash that btnUp()
 * later charges, so a redraw must come before a promotion. Each change edits the lists in
 * YaoManager, saves them, and then redraws the recruit screen behind the panel.
 */
#include "UI/UI_YaoInfo.h"

#include <algorithm>

#include "App/App.h"
#include "Manager/ResManager.h"
#include "Rules/Yao.h"
#include "UI/UI_Qiyu.h"
#include "UI/UI_TS.h"

namespace Quen {

QUEN_REGISTER(UI_YaoInfo);

namespace {
// Keeps the order and length of yao_shou_list, so an index picked from this view is also an index
// into the roster. The pointers are borrowed and hold only while the roster's records live.
std::vector<const rules::YaoData*> rosterView() {
    std::vector<const rules::YaoData*> view;
    for (const auto& y : App::Instance()->yaoManager->yao_shou_list) view.push_back(y.get());
    return view;
}
}  // namespace

void UI_YaoInfo::reflect(plat::Reflector& r) {
    using plat::ref;
    ref(r, "btn_battle", btn_battle);
    ref(r, "btn_rest", btn_rest);
    ref(r, "img_yao_info", img_yao_info);
    ref(r, "txt_yao_name", txt_yao_name);
    ref(r, "txt_yao_info", txt_yao_info);
    ref(r, "img_yao_need", img_yao_need);
    ref(r, "txt_yao_need_lv", txt_yao_need_lv);
    ref(r, "txt_yao_need_num", txt_yao_need_num);
    ref(r, "txt_up_need_money", txt_up_need_money);
    ref(r, "sfx_up", sfx_up);
    r.field("total_num", total_num);
    r.field("need_up_num", need_up_num);
    r.field("need_up_money", need_up_money);
    Screen::reflect(r);
    r.handler("btnUp", [this](int) { btnUp(); });
    r.handler("btnBattle", [this](int) { btnBattle(); });
    r.handler("btnRest", [this](int) { btnRest(); });
}

void UI_YaoInfo::show(std::shared_ptr<YaoData> t_data) {
    if (!t_data) return;
    yao_data = std::move(t_data);
    node()->show();
    dealInfo();
}

void UI_YaoInfo::dealInfo() {
    const YaoData& y = *yao_data;
    const ResManager* res = ResManager::Instance();
    if (res) img_yao_info->setAsset(ResManager::pictureAt(res->res_yao_icon, y.yao_shou_index));
    img_yao_info->setNativeSize();
    // Levels are stored from 0, so a stored 0 reads as 1级. The 1LL makes the addition in long
    // long, which cannot overflow at the int limit.
    txt_yao_name->setText(std::to_string(y.yao_shou_level + 1LL) + "级 " + y.yao_shou_name());
    txt_yao_info->setText(y.yao_shou_info());
    if (res) img_yao_need->setAsset(ResManager::pictureAt(res->res_yao_head, y.yao_shou_index));
    txt_yao_need_lv->setText("1级");
    need_up_num = rules::promoteNeedNum(y.yao_shou_level);
    total_num = rules::countSpareCopies(rosterView(), y);
    txt_yao_need_num->setText("需要: " + std::to_string(total_num) + " / " + std::to_string(need_up_num));
    need_up_money = rules::promoteNeedMoney(y.yao_shou_level);
    txt_up_need_money->setText(std::to_string(need_up_money));
    // Exactly one of the two buttons shows, by whether the intern is at work.
    const bool working = y.yao_shou_battle == 1;
    btn_battle->setShown(!working);
    btn_rest->setShown(working);
}

void UI_YaoInfo::btnUp() {
    App* app = App::Instance();
    auto& roster = app->yaoManager->yao_shou_list;
    const auto copies = rules::pickSpareCopies(rosterView(), *yao_data, need_up_num);
    // The count from the last redraw and the copies found now must both suffice before anything is
    // spent.
    if (total_num < need_up_num || int(copies.size()) < need_up_num) {
        app->ui_ts->show("数量不够，无法升职。");
        return;
    }
    // The cash, the copies used up and the new level are one save.
    App::SaveBatch batch;
    // A refused payment leaves here with the roster still untouched.
    if (!app->spendCash(need_up_money)) return;
    // The copies are marked first and erased together, because the picked indices fit only the
    // unshortened roster. With copies 2, 5 and 6, erasing 2 at once would move 5 to 4.
    for (size_t i : copies) roster[i]->yao_shou_kill = 1;
    std::erase_if(roster, [](const auto& r) { return r->yao_shou_kill == 1; });
    // The level rises on every remaining record that carries this flag.
    const int flag = yao_data->yao_shou_flag;
    for (const auto& r : roster)
        if (r->yao_shou_flag == flag) ++r->yao_shou_level;
    app->SaveYaoData();
    // The new level changes the price, so the copies and cash needed are worked out again for the
    // next press.
    dealInfo();
    app->ui_ts->show("实习生升职成功！");
    if (sfx_up && App::is_sound() == 1) sfx_up->play();
    redrawRecruitScreen();
}

void UI_YaoInfo::btnBattle() {
    App* app = App::Instance();
    auto& work = app->yaoManager->yao_shou_battle_list;
    switch (rules::workRefusal(int(work.size()), App::qiyu_place_open())) {
        case rules::WorkRefusal::ListFull: app->ui_ts->show("工作数量已满，可点击工作实习生调整位置。"); return;
        case rules::WorkRefusal::NoPlace: app->ui_ts->show("无法工作，位置不够。"); return;
        case rules::WorkRefusal::None: break;
    }
    yao_data->yao_shou_battle = 1;
    // An intern already in the list is not added twice, so it cannot take two places.
    if (std::find(work.begin(), work.end(), yao_data) == work.end()) work.push_back(yao_data);
    app->SaveYaoData();
    btnClose();
    redrawRecruitScreen();
}

void UI_YaoInfo::btnRest() {
    App* app = App::Instance();
    auto& work = app->yaoManager->yao_shou_battle_list;
    yao_data->yao_shou_battle = 0;
    // Compares shared pointers, so it removes this very record and not another of the same kind.
    work.erase(std::remove(work.begin(), work.end(), yao_data), work.end());
    app->SaveYaoData();
    btnClose();
    redrawRecruitScreen();
}

void UI_YaoInfo::redrawRecruitScreen() {
    UI_Qiyu* qiyu = App::Instance()->ui_qiyu;
    qiyu->dealQiyu();
    qiyu->dealPlace();
}

}  // namespace Quen
