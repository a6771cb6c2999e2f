/*
 * Draws one roster slot and handles taps on it for two recruit screens. dealHead works out from
 * the slot count whether the slot is open and stores that in lan_is_open, which btnPress relies
 * on, so a head must be drawn before it is tapped. An open slot with an intern leads to its detail
 * on the screen that screen() returns.
 */
#include "Img/ImgYaoHead.h"

#include "App/App.h"
#include "Manager/ResManager.h"
#include "UI/UI_Pet.h"
#include "UI/UI_Qiyu.h"
#include "UI/UI_Video.h"
#include "UI/UI_YaoInfo.h"

namespace Quen {

QUEN_REGISTER(ImgYaoHead);
QUEN_REGISTER(ImgPetHead);

void YaoHeadBase::reflect(plat::Reflector& r) {
    using plat::ref;
    ref(r, "img_video", img_video);
    ref(r, "img_head", img_head);
    ref(r, "txt_lv", txt_lv);
    ref(r, "txt_battle", txt_battle);
    r.field("yao_index", yao_index);
    r.field("lan_is_open", lan_is_open);
    r.handler("btnPress", [this](int) { btnPress(); });
}

void YaoHeadBase::init(std::shared_ptr<YaoData> t_data) {
    yao_data = std::move(t_data);
    dealHead();
}

void YaoHeadBase::dealHead() {
    img_video->show();
    img_head->node()->hide();
    txt_lv->node()->hide();
    txt_battle->hide();
    // With 6 slots, indexes 0 to 5 are open and index 6 is locked.
    lan_is_open = yao_index < App::yao_lan_count() ? 1 : 0;
    img_video->setShown(lan_is_open != 1);
    if (!yao_data) return;
    img_head->node()->show();
    if (const ResManager* res = ResManager::Instance())
        img_head->setAsset(ResManager::pictureAt(res->res_yao_head, yao_data->yao_shou_index));
    if (showsLevel()) {
        txt_lv->node()->show();
        txt_lv->setText(std::to_string(yao_data->yao_shou_level + 1LL) + "级");
    }
    if (yao_data->yao_shou_battle == 1) txt_battle->show();
}

QiyuScreen* YaoHeadBase::screen() const { return App::Instance()->ui_qiyu; }
QiyuScreen* ImgPetHead::screen() const { return App::Instance()->ui_pet; }

void YaoHeadBase::btnPress() {
    App* app = App::Instance();
    if (lan_is_open == 0) {
        // The reward may come after the head is gone (the screen closed): only a living head redraws.
        plat::NodeWatch self(node());
        // Index and screen are captured by value, so addLan can be called without reading this
        // head.
        app->ui_video->show("观看完整视频，增加招聘名额？", [this, self, index = yao_index, owner = screen()] {
            owner->addLan(index);
            // Drawing again rereads the slot count and so refreshes lan_is_open.
            if (self.alive()) init(yao_data);
        });
        return;
    }
    if (yao_data) screen()->showDetail(yao_data);
}

}  // namespace Quen
