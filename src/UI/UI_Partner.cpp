/*
 * Runs two views on one screen: the collection with its bonuses, and the detail of one colleague,
 * switched by showing and hiding layers. The records in partnerManager->partner_list are what
 * gifts change, while friend_data is a copy that says which colleague the detail shows. A gift,
 * paid with a stone or with a video, goes through addFriend, which alters the record, saves it and
 * redraws the detail from it.
 */
#include "UI/UI_Partner.h"

#include <algorithm>
#include <cmath>

#include "App/App.h"
#include "Img/ImgPartner.h"
#include "Manager/CsvManager.h"
#include "Manager/ResManager.h"
#include "Rules/Partner.h"
#include "UI/UI_TS.h"
#include "UI/UI_Video.h"

namespace Quen {

QUEN_REGISTER(UI_Partner);

void UI_Partner::reflect(plat::Reflector& r) {
    using plat::ref;
    ref(r, "img_partner", img_partner);
    ref(r, "txt_value_base", txt_value_base);
    ref(r, "txt_value_buff", txt_value_buff);
    ref(r, "partner_layer", partner_layer);
    ref(r, "value_layer", value_layer);
    ref(r, "friend_layer", friend_layer);
    ref(r, "btn_close", btn_close);
    ref(r, "txt_name", txt_name);
    ref(r, "txt_exp", txt_exp);
    ref(r, "txt_level", txt_level);
    ref(r, "txt_buff", txt_buff);
    ref(r, "txt_num", txt_num);
    ref(r, "img_exp", img_exp);
    ref(r, "img_sp_partner", img_sp_partner);
    ref(r, "sfx_gift", sfx_gift);
    r.handler("btnFriend", [this](int i) { btnFriend(i); });
    r.handler("btnClose", [this](int) { btnClose(); });
}

void UI_Partner::show() {
    node()->show();
    const auto& list = App::Instance()->partnerManager->partner_list;
    // Cards and records are paired by position, and the shorter of the two lists ends the loop.
    for (size_t k = 0; k < img_partner.size() && k < list.size(); ++k) img_partner[k]->init(list[k]);
    showFriend(false, friend_data);
}

// Closing ignores t_data, so callers may pass friend_data itself. The close button is hidden along
// with the collection, which leaves btnFriend(0) as the way back from the detail.
void UI_Partner::showFriend(bool is_show, const PartnerData& t_data) {
    btn_close->setShown(!is_show);
    partner_layer->setShown(!is_show);
    value_layer->setShown(!is_show);
    friend_layer->setShown(is_show);
    if (is_show) {
        friend_data = t_data;
        dealFriend();
    } else {
        dealPartner();
    }
}

void UI_Partner::dealPartner() {
    App* app = App::Instance();
    for (ImgPartner* card : img_partner) card->dealPartner();
    const Grid& names = tables().equip_value_data;
    const auto& base = app->partnerManager->base_value;
    for (size_t i = 0; i < txt_value_base.size() && i < base.size(); ++i)
        txt_value_base[i]->setText(cellText(names, int(i) + 1, 0) + " + " + std::to_string(base[i]));
    // These bonuses start at index 4, and column 0 of the name table is skipped: i = 0 reads value
    // 4 and the name in column 5. The fraction is dropped, so 12.9 shows as 12%.
    for (size_t i = 0; i < txt_value_buff.size(); ++i) {
        const int value = int(std::trunc(app->getPartnerValue(int(i) + 4)));
        txt_value_buff[i]->setText(cellText(names, int(i) + 5, 0) + " + " + std::to_string(value) + "%");
    }
}

namespace {
// The saved record of the colleague `t_data` draws; nullptr when the collection has none of its index.
PartnerData* savedRecord(const PartnerData& t_data) {
    // Iterates by reference so that the returned pointer leads into the list itself; a change made
    // through it reaches the collection.
    for (PartnerData& p : App::Instance()->partnerManager->partner_list)
        if (p.partner_index == t_data.partner_index) return &p;
    return nullptr;
}
}  // namespace

void UI_Partner::dealFriend() {
    // Refreshes the copy first, since a gift has changed only the record. With no matching record
    // the copy is drawn as it stands.
    if (const PartnerData* saved = savedRecord(friend_data)) friend_data = *saved;
    if (const ResManager* res = ResManager::Instance()) {
        img_sp_partner->setAsset(ResManager::pictureAt(res->res_partner, friend_data.partner_index));
        img_sp_partner->setNativeSize();
    }
    txt_name->setText(friend_data.partner_name());
    txt_exp->setText(std::to_string(friend_data.partner_exp) + " / " + std::to_string(rules::kAffectionPerLevel));
    // Levels are stored from 0 and shown from 1; the long long sum cannot overflow.
    txt_level->setText(std::to_string(friend_data.partner_level + 1LL));
    txt_buff->setText("战斗天赋: " + friend_data.partner_info());
    txt_num->setText("x " + std::to_string(std::max(0, App::total_haoshi())));
    img_exp->fillAmount = std::clamp(float(friend_data.partner_exp) / float(rules::kAffectionPerLevel), 0.0f, 1.0f);
}

void UI_Partner::addFriend(int count) {
    App* app = App::Instance();
    PartnerData* saved = savedRecord(friend_data);
    if (!saved) return;
    const int raised = rules::addAffection(*saved, app->partnerManager->base_value, count, gameRandom());
    app->SavePartnerData();
    // A negative result shows no message. Otherwise it picks the attribute's name as dealPartner
    // does: 2 reads column 3.
    if (raised >= 0)
        app->ui_ts->show("好感度等级提升\n" + cellText(tables().equip_value_data, raised + 1, 0) + " + 1");
    if (sfx_gift && App::is_sound() == 1) sfx_gift->play();
    dealFriend();
}

void UI_Partner::btnFriend(int index) {
    App* app = App::Instance();
    switch (index) {
        case 0: showFriend(false, friend_data); break;
        case 1: {
            if (App::total_haoshi() <= 0) {
                app->ui_ts->show("能力石不足\n【工作】有几率获得");
                return;
            }
            App::SaveBatch batch;  // the stone given and the affection it bought are stored together
            App::total_haoshi(App::total_haoshi() - 1);
            addFriend(1);
            break;
        }
        // The callback reads friend_data when it runs, not when the offer opens, and takes no
        // stone.
        case 2: app->ui_video->show("观看完整视频，免费赠送5次？", [this] { addFriend(5); }); break;
        default: break;
    }
}

void UI_Partner::btnClose() { node()->hide(); }

}  // namespace Quen
