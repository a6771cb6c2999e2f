/*
 * Keeps a copy of one partner record and draws the card from it. Each redraw first reloads the
 * copy from the saved list, matched by partner_index. A tap redraws first and then branches on the
 * fresh state; the video callback changes the saved record, saves, and redraws both the card and
 * the partner screen.
 */
#include "Img/ImgPartner.h"

#include "App/App.h"
#include "Manager/CsvManager.h"
#include "Manager/ResManager.h"
#include "UI/UI_Partner.h"
#include "UI/UI_Video.h"

namespace Quen {

QUEN_REGISTER(ImgPartner);

void ImgPartner::reflect(plat::Reflector& r) {
    using plat::ref;
    ref(r, "img_sp", img_sp);
    ref(r, "img_friend", img_friend);
    ref(r, "txt_friend", txt_friend);
    ref(r, "txt_buff", txt_buff);
    ref(r, "img_open", img_open);
    ref(r, "txt_open", txt_open);
    ref(r, "img_video", img_video);
    r.handler("btnPress", [this](int) { btnPress(); });
}

namespace {
// Points into partner_list itself, so writes reach the saved data; null when the app, the manager
// or the record is absent.
PartnerData* savedRecord(int partner_index) {
    App* app = App::Instance();
    if (!app || !app->partnerManager) return nullptr;
    for (PartnerData& p : app->partnerManager->partner_list)
        if (p.partner_index == partner_index) return &p;
    return nullptr;
}
}  // namespace

void ImgPartner::init(const PartnerData& t_data) {
    partner_data = t_data;
    if (const ResManager* res = ResManager::Instance()) {
        img_sp->setAsset(ResManager::pictureAt(res->res_partner, partner_data.partner_index));
        img_sp->setNativeSize();
    }
    dealPartner();
}

void ImgPartner::dealPartner() {
    if (const PartnerData* saved = savedRecord(partner_data.partner_index)) partner_data = *saved;
    img_friend->hide();
    txt_buff->setText(partner_data.partner_info());
    if (partner_data.partner_open == 1) {
        img_open->hide();
        img_friend->show();
        // Stored levels count from 0, so 0 reads as 1; the long long sum keeps the largest int
        // from overflowing.
        txt_friend->setText(std::to_string(partner_data.partner_level + 1LL));
        return;
    }
    img_open->show();
    const std::string need = partner_data.partner_need();
    if (need == "video") {
        img_video->show();
        txt_open->node()->hide();
    } else {
        img_video->hide();
        txt_open->node()->show();
        int chapter = 0;
        parseInt32(need, chapter);
        // The stored chapter counts from 0: a need of "4" reads as 5 - 1.
        txt_open->setText("开启条件\n开会掰头" + std::to_string(chapter + 1) + " - 1");
    }
}

void ImgPartner::btnPress() {
    App* app = App::Instance();
    dealPartner();
    if (partner_data.partner_open == 1) {
        app->ui_partner->showFriend(true, partner_data);
        return;
    }
    if (partner_data.partner_need() != "video") return;
    app->ui_video->show("观看完整视频，开启此同事？", [this] {
        App* a = App::Instance();
        // Looked up again when the callback runs, and changed here rather than in partner_data,
        // which the next redraw overwrites.
        if (PartnerData* saved = savedRecord(partner_data.partner_index)) saved->partner_open = 1;
        a->SavePartnerData();
        dealPartner();
        a->ui_partner->dealPartner();
    });
}

}  // namespace Quen
