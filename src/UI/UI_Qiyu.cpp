/*
 * Draws the work places from the list that YaoManager keeps, and leaves for the hub. UI_YaoInfo
 * calls dealPlace() again after it changes that list.
 */
#include "UI/UI_Qiyu.h"

#include "App/App.h"
#include "Manager/StoredRanges.h"
#include "UI/UI_AllQiyu.h"
#include "UI/UI_YaoInfo.h"

namespace Quen {

QUEN_REGISTER(UI_Qiyu);

void UI_Qiyu::reflect(plat::Reflector& r) {
    QiyuScreen::reflect(r);
    using plat::ref;
    ref(r, "yao_content", yao_content);
    ref(r, "img_yao_head", img_yao_head);
    ref(r, "img_qiyu_place", img_qiyu_place);
    r.handler("btnAllQiyu", [this](int) { btnAllQiyu(); });
}

void UI_Qiyu::show() { openRoster(); }

void UI_Qiyu::dealPlace() {
    // Resetting comes first because the list may be shorter than at the last draw.
    for (ImgQiyuPlace* p : img_qiyu_place) p->init();
    const auto& work = App::Instance()->yaoManager->yao_shou_battle_list;
    for (size_t i = 0; i < work.size() && i < img_qiyu_place.size(); ++i) img_qiyu_place[i]->init(work[i]);
}

void UI_Qiyu::btnAllQiyu() {
    btnClose();
    App::Instance()->ui_all_qy->show();
}

}  // namespace Quen
