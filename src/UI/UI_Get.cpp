#include "UI/UI_Get.h"

#include <algorithm>

#include "App/App.h"
#include "Rules/Saturate.h"
#include "Img/ImgEquipKuang.h"
#include "Manager/CsvManager.h"
#include "UI/UI_Main.h"
#include "platform/Engine.h"
#include "platform/Random.h"

namespace Quen {

QUEN_REGISTER(UI_Get);

namespace {

// Whole number from lo to hi, both included.
int uniform(int lo, int hi) { return gameRandom().range(lo, rules::satInt(hi + 1LL)); }

}  // namespace

void UI_Get::reflect(plat::Reflector& r) {
    using plat::ref;
    ref(r, "btn_fenjie", btn_fenjie);
    ref(r, "btn_change", btn_change);
    ref(r, "btn_equip", btn_equip);
    ref(r, "imgEquipK", imgEquipK);
    r.field("hasEquipIndex", hasEquipIndex);
    r.handler("btnGet", [this](int i) { btnGet(i); });
}

void UI_Get::show() {
    // The draws keep this order, so that a seed replays the same pieces.
    App* app = App::Instance();
    EquipData piece;
    const Grid& types = tables().equip_value_data;
    piece.equip_type = uniform(0, rows(types) - 2);
    piece.equip_index = uniform(0, 1);
    // The character's shown level or up to two below it, never below 1.
    const int level = app->getTotalLv();
    piece.equip_lv = uniform(std::max(0, rules::satInt(level - 2LL)) + 1, rules::satInt(level + 1LL));
    piece.equip_quality = app->getRandomQuality();
    piece.battle_index = -1;
    piece.buff_index = -1;
    if (piece.equip_quality >= 2) {
        piece.battle_index = uniform(0, 5);
        if (piece.equip_quality >= 4) piece.buff_index = uniform(0, 5);
    }
    piece.is_new_get = 0;
    // Stored with the stamina the forge cost (the caller's batch): a kill now keeps the choice.
    App::setText(App::kWaitingPieceKey, EquipManager::pieceToJson(piece));
    present(piece);
}

bool UI_Get::showWaiting() {
    if (node()->shownInTree()) return false;
    const std::string text = App::getText(App::kWaitingPieceKey);
    EquipData piece;
    std::string problem;
    if (text.empty() || !EquipManager::pieceFromJson(text, piece, problem)) return false;
    present(piece);
    return true;
}

void UI_Get::present(const EquipData& piece) {
    App* app = App::Instance();
    node()->show();
    btn_change->hide();
    btn_equip->hide();
    imgEquipK[1]->node()->hide();
    get_equip_data = piece;

    const auto& list = app->equipManager->equip_list;
    auto worn = std::find_if(list.begin(), list.end(),
                             [&](const EquipData& e) { return e.equip_type == piece.equip_type; });
    hasEquipIndex = worn == list.end() ? -1 : int(worn - list.begin());
    const EquipData* current = hasEquipIndex >= 0 ? &list[size_t(hasEquipIndex)] : nullptr;

    imgEquipK[0]->init(get_equip_data, current);
    btn_equip->show();
    if (current) {
        imgEquipK[1]->node()->show();
        imgEquipK[1]->init(*current, nullptr);
        btn_equip->hide();
        btn_change->show();
    }
}

void UI_Get::btnGet(int index) {
    App* app = App::Instance();
    auto& list = app->equipManager->equip_list;
    // The piece, the experience, a level it completes, the task count and the end of the wait are
    // stored together.
    App::SaveBatch batch;
    auto decided = [this] {
        App::setText(App::kWaitingPieceKey, "");
        node()->hide();
    };
    switch (index) {
        case 2:  // wear
            if (App::is_sound() == 1 && app->as_equip) app->as_equip->play();
            get_equip_data.is_new_get = 1;
            decided();
            list.push_back(get_equip_data);
            app->SaveEquipData();
            app->ui_main->dealMainItem();
            app->ui_main->getExp(1);
            break;
        case 1:  // swap: the new piece takes the worn piece's place in the list
            if (hasEquipIndex < 0 || size_t(hasEquipIndex) >= list.size()) return;
            get_equip_data.is_new_get = 1;
            decided();
            list[size_t(hasEquipIndex)] = get_equip_data;
            app->SaveEquipData();
            app->ui_main->dealMainItem();
            app->ui_main->getExp(10);
            app->ui_main->makeXiShou();
            break;
        case 0:  // break down
            decided();
            app->ui_main->getExp(10);
            app->ui_main->makeXiShou();
            app->checkTask(4);
            break;
        default: break;
    }
}

}  // namespace Quen
