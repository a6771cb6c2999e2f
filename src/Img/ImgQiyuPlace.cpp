/*
 * Draws one work place and handles taps on it for two screens. The shared base does the drawing
 * and tapping, and the virtual screen() tells it whose roster to refresh. A tap first looks for a
 * working intern, who is released and saved; otherwise a place at or past the open count offers a
 * video, and an open empty place does nothing.
 */
#include "Img/ImgQiyuPlace.h"

#include <algorithm>

#include "App/App.h"
#include "Manager/ResManager.h"
#include "Rules/Duel.h"
#include "UI/UI_Pet.h"
#include "UI/UI_Qiyu.h"
#include "UI/UI_Video.h"

namespace Quen {

QUEN_REGISTER(ImgQiyuPlace);
QUEN_REGISTER(ImgPetPlace);

void QiyuPlaceBase::reflect(plat::Reflector& r) {
    using plat::ref;
    r.field("place_index", place_index);
    ref(r, "img_add", img_add);
    ref(r, "img_video", img_video);
    ref(r, "img_head", img_head);
    ref(r, "txt_info", txt_info);
    r.handler("btnPress", [this](int) { btnPress(); });
}

void ImgPetPlace::reflect(plat::Reflector& r) {
    QiyuPlaceBase::reflect(r);
    plat::ref(r, "efx_layer", efx_layer);
}

void QiyuPlaceBase::init(std::shared_ptr<YaoData> t_data) {
    yao_data = std::move(t_data);
    dealPlace();
}

void QiyuPlaceBase::dealPlace() {
    img_add->hide();
    img_video->show();
    img_head->node()->hide();
    txt_info->node()->hide();
    // With 1 place open, index 0 passes and indexes 1 and 2 keep the lock badge.
    if (place_index >= App::qiyu_place_open()) return;
    img_video->hide();
    img_add->show();
    if (!yao_data) return;
    img_head->node()->show();
    if (const ResManager* res = ResManager::Instance())
        img_head->setAsset(ResManager::pictureAt(res->res_yao_icon, yao_data->yao_shou_index));
    img_head->setNativeSize();
    txt_info->node()->show();
    txt_info->setText(yao_data->yao_shou_info());
    img_add->hide();
}

QiyuScreen* QiyuPlaceBase::screen() const { return App::Instance()->ui_qiyu; }
QiyuScreen* ImgPetPlace::screen() const { return App::Instance()->ui_pet; }

void QiyuPlaceBase::btnPress() {
    App* app = App::Instance();
    if (yao_data) {
        // Only this place is redrawn: the interns behind it move up at the next layout of the places.
        yao_data->yao_shou_battle = 0;
        auto& work = app->yaoManager->yao_shou_battle_list;
        // Compares shared pointers, so only this very object goes, not one with equal values;
        // yao_data must still be set here.
        work.erase(std::remove(work.begin(), work.end(), yao_data), work.end());
        app->SaveYaoData();
        // Cleared before dealPlace, which would otherwise draw the intern again.
        yao_data = nullptr;
        screen()->dealQiyu();
        dealPlace();
        return;
    }
    if (place_index < App::qiyu_place_open()) return;
    // Places open in order, whichever locked one was tapped; only the tapped one is redrawn.
    app->ui_video->show("观看完整视频，增加工作位置？", [this] {
        // With 1 open, tapping index 2 raises the count to 2: index 1 becomes usable, index 2
        // stays locked.
        App::qiyu_place_open(rules::addSat(App::qiyu_place_open(), 1));
        dealPlace();
    });
}

}  // namespace Quen
