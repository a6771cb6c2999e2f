#include "UI/UI_Break.h"

#include <algorithm>

#include "App/App.h"
#include "Manager/CsvManager.h"
#include "UI/UI_Main.h"
#include "UI/UI_TS.h"
#include "UI/UI_Video.h"

namespace Quen {

QUEN_REGISTER(UI_Break);

namespace {

const Grid& tiers() { return tables().level_name_data; }
int tierRows() { return rows(tiers()); }

}  // namespace

void UI_Break::reflect(plat::Reflector& r) {
    plat::ref(r, "txt_name", txt_name);
    plat::ref(r, "txt_level", txt_level);
    plat::ref(r, "txt_need", txt_need);
    plat::ref(r, "btn_break", btn_break);
    plat::ref(r, "btn_video", btn_video);
    r.handler("btnBreak", [this](int) { btnBreak(); });
    r.handler("btnVideo", [this](int) { btnVideo(); });
    Screen::reflect(r);
}

// The table sets no highest tier: the last row is the top. There is no row after it to name or to
// price, so the top shows no next tier and offers no promotion, and nothing reads past the table.
bool UI_Break::hasNextTier() { return App::break_level() < tierRows() - 1; }

void UI_Break::redraw() {
    const Grid& g = tiers();
    // A save from a longer tier table may stand past the end of this one; it keeps the last tier, as
    // the main screen's title does.
    const int b = std::clamp(App::break_level(), 0, std::max(0, tierRows() - 1));
    txt_name[0]->setText(cellText(g, 0, b));
    txt_level[0]->setText(cellText(g, 1, b) + "级");

    const bool next = hasNextTier();
    if (next) {
        txt_name[1]->setText(cellText(g, 0, b + 1));
        txt_level[1]->setText(cellText(g, 1, b + 1) + "级");
        txt_need->setText(cellText(g, 2, b));
    } else {
        txt_name[1]->setText("已是最高职位");
        txt_level[1]->setText("");
        txt_need->setText("");
    }
    btn_break->setShown(next);
    btn_video->setShown(next);
}

void UI_Break::btnBreak() {
    if (!hasNextTier()) return;
    App::SaveBatch batch;  // the cash and the promotion are stored together
    if (App::Instance()->spendCash(cellInt(tiers(), 2, App::break_level()))) breakSuccess();
}

void UI_Break::btnVideo() {
    App::Instance()->ui_video->show("观看完整视频，升职等级上限？", [this] { breakSuccess(); });
}

void UI_Break::breakSuccess() {
    // At the top there is no tier to be promoted to (see hasNextTier); a reward that arrives then
    // changes nothing.
    if (!hasNextTier()) return;
    App::SaveBatch batch;
    App::break_level(App::break_level() + 1);
    App::total_level(0);
    UI_Main* main = App::Instance()->ui_main;
    main->dealMainValue();
    main->makePromoteEfx();
    node()->hide();
    // The rings play on the character under the prompt too; the prompt's own are not dimmed by it.
    App::Instance()->ui_ts->showCelebrated("升职成功");
}

}  // namespace Quen
