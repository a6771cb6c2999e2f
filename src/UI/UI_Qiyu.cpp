#include "UI/UI_Qiyu.h"

#include "App.h"
#include "Manager/StoredRanges.h"
#include "UI/UI_AllQiyu.h"
#include "UI/UI_YaoInfo.h"
#include "platform/GridLayout.h"
#include "platform/ScrollView.h"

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

void UI_Qiyu::show() {
    node()->show();
    if (ui_yao_info) ui_yao_info->node()->hide();
    if (auto* view = yao_content->parent()->get<plat::ScrollView>()) view->scrollToTop();
    else yao_content->pos = {};
    efx_chou->node()->hide();
    // Heads a slot bought from the second recruit screen added while this one was closed are not
    // kept: the roster is built afresh from the slot count.
    destroyHeads();
    // One head per recruit slot, and the locked one a video buys while there are slots left to buy.
    const int slots = App::yao_lan_count();
    const int heads = slots < kMaxRecruitSlots ? slots + 1 : slots;
    for (int i = 0; i < heads; ++i) {
        plat::Node* head = yao_content->addChild(img_yao_head->node()->clone());
        head->show();
        auto* h = head->get<ImgYaoHead>();
        h->yao_index = i;
        h->init();
    }
    if (auto* grid = yao_content->get<plat::GridLayout>()) grid->arrange();
    dealPlace();
    dealQiyu();
    chou_layer->hide();
}

void UI_Qiyu::dealPlace() {
    for (ImgQiyuPlace* p : img_qiyu_place) p->init();
    const auto& work = App::Instance()->yaoManager->yao_shou_battle_list;
    for (size_t i = 0; i < work.size() && i < img_qiyu_place.size(); ++i) img_qiyu_place[i]->init(work[i]);
}

void UI_Qiyu::btnAllQiyu() {
    btnClose();
    App::Instance()->ui_all_qy->show();
}

}  // namespace Quen
