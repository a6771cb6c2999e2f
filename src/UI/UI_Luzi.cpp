#include "UI/UI_Luzi.h"

#include <algorithm>

#include "App/App.h"
#include "Rules/Saturate.h"
#include "Manager/CsvManager.h"
#include "Manager/EquipManager.h"
#include "UI/UI_Main.h"
#include "UI/UI_TS.h"
#include "UI/UI_Video.h"
#include "platform/Types.h"

namespace Quen {

QUEN_REGISTER(UI_Luzi);

namespace {

// The furnace table has one column per level after its label column: level L reads column L + 1,
// whose row 0 is the price of going from L to L + 1 and rows 1 to 9 the odds of qualities 0 to 8.
const Grid& luzi() { return tables().luzi_data; }
int columnCount(const Grid& g) { return int(g.size()); }

plat::Label* labelAt(const plat::Node* row, const char* path) {
    const plat::Node* n = row ? row->find(path) : nullptr;
    return n ? n->get<plat::Label>() : nullptr;
}

std::string odds(int column, int quality) {
    return plat::formatFloat(cellDec(luzi(), column, quality + 1)) + "%";
}

}  // namespace

void UI_Luzi::reflect(plat::Reflector& r) {
    r.field("MAX_LV", MAX_LV);
    plat::ref(r, "txt_level", txt_level);
    plat::ref(r, "levelObj", levelObj);
    plat::ref(r, "btn_up", btn_up);
    plat::ref(r, "btn_video", btn_video);
    plat::ref(r, "txt_need", txt_need);
    r.handler("btnUp", [this](int) { btnUp(); });
    r.handler("btnVideo", [this](int) { btnVideo(); });
    Screen::reflect(r);
}

bool UI_Luzi::atTop() const {
    const int level = App::luzi_level();
    // A table shorter than MAX_LV ends the furnace at its last column, so that no upgrade leads to a
    // level whose odds the forge could not read.
    return level >= MAX_LV - 1 || level + 2 >= columnCount(luzi());
}

void UI_Luzi::dealLuzi() {
    const int level = App::luzi_level();
    const bool top = atTop();
    txt_level[0]->setText("当前等级: " + std::to_string(level + 1LL));
    txt_level[1]->setText(top ? std::string("已满级") : "下一等级: " + std::to_string(level + 2));

    const Grid& quality = tables().equip_quality_data;
    for (size_t k = 0; k < levelObj.size(); ++k) {
        const int q = int(k);
        if (plat::Label* name = labelAt(levelObj[k], "txt_name")) {
            name->setText(cellText(quality, 0, q));
            name->setColor(qualityColor(q));
        }
        if (plat::Label* now = labelAt(levelObj[k], "img_k0/txt_value")) now->setText(odds(rules::satInt(level + 1LL), q));
        if (plat::Label* next = labelAt(levelObj[k], "img_k1/txt_value"))
            next->setText(top ? std::string() : odds(level + 2, q));
    }

    // At the top the price keeps whatever it showed last; the buttons that would use it are gone.
    if (!top) txt_need->setText(std::to_string(cellInt(luzi(), level + 1, 0)));
    btn_up->setShown(!top);
    btn_video->setShown(!top);
}

void UI_Luzi::btnUp() {
    if (atTop()) return;
    const int price = cellInt(luzi(), App::luzi_level() + 1, 0);
    if (const int money = App::total_money(); money < price) {
        // The player is told what the upgrade costs and how much is missing before the video is offered.
        if (UI_Main* main = App::Instance()->ui_main)
            main->offerCash("现金不足：升级需 " + std::to_string(price) + "，还差 " +
                            std::to_string(int64_t(price) - std::max(0, money)) + "。\n");
        return;
    }
    App::SaveBatch batch;  // the cash and the new level are stored together
    if (App::Instance()->spendCash(price)) UpSuccess();
}

void UI_Luzi::btnVideo() {
    App::Instance()->ui_video->show("观看完整视频，升级电脑？", [this] { UpSuccess(); });
}

void UI_Luzi::UpSuccess() {
    // A reward that arrives after the last level was reached another way pays nothing more.
    if (atTop()) return;
    App::luzi_level(App::luzi_level() + 1);
    dealLuzi();
    App::Instance()->ui_ts->show("升级成功");
}

}  // namespace Quen
