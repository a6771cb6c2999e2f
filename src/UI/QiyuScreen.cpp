#include "UI/QiyuScreen.h"

#include "App/App.h"
#include "Img/ImgYaoHead.h"
#include "Manager/CsvManager.h"
#include "Manager/ResManager.h"
#include "Manager/StoredRanges.h"
#include "Rules/Duel.h"
#include "Rules/Yao.h"
#include "UI/UI_Main.h"
#include "UI/UI_TS.h"
#include "UI/UI_Video.h"
#include "UI/UI_YaoInfo.h"
#include "platform/GridLayout.h"
#include "platform/ScrollView.h"

namespace Quen {

namespace {
// The shown heads below `n`, in tree order (each screen keeps its head template outside its content).
void collectHeads(plat::Node* n, std::vector<YaoHeadBase*>& out) {
    for (const auto& c : n->children()) {
        if (c->destroyed() || !c->shownSelf()) continue;
        if (auto* h = c->get<YaoHeadBase>()) out.push_back(h);
        collectHeads(c.get(), out);
    }
}

std::string levelAndName(const YaoData& y) { return std::to_string(y.yao_shou_level + 1LL) + "级 " + y.yao_shou_name(); }
}  // namespace

void QiyuScreen::reflect(plat::Reflector& r) {
    using plat::ref;
    ref(r, "efx_chou", efx_chou);
    ref(r, "txt_get", txt_get);
    ref(r, "chou_layer", chou_layer);
    ref(r, "yao_layer", yao_layer);
    ref(r, "btn_chou", btn_chou);
    ref(r, "btn_video_chou", btn_video_chou);
    ref(r, "ui_yao_info", ui_yao_info);
    ref(r, "img_yao_chou", img_yao_chou);
    ref(r, "txt_yao_name", txt_yao_name);
    ref(r, "txt_yao_info", txt_yao_info);
    ref(r, "txt_chou_need", txt_chou_need);
    ref(r, "sfx_chou", sfx_chou);
    ref(r, "sfx_reveal", sfx_reveal);
    r.handler("btnClose", [this](int) { btnClose(); });
    r.handler("showChou", [this](int) { showChou(); });
    r.handler("btnChou", [this](int i) { btnChou(i); });
    r.handler("bntChou_ok", [this](int) { bntChou_ok(); });
    r.handler("btnChou_close", [this](int) { btnChou_close(); });
}

void QiyuScreen::play(plat::SoundChannel* s) {
    if (s && App::is_sound() == 1) s->play();
}

void QiyuScreen::showInfo(const YaoData& y, plat::Picture* pic, plat::Label* name, plat::Label* info) const {
    if (const ResManager* res = ResManager::Instance()) pic->setAsset(ResManager::pictureAt(res->res_yao_icon, y.yao_shou_index));
    pic->setNativeSize();
    name->setText(levelAndName(y));
    info->setText(y.yao_shou_info());
}

// ---------------------------------------------------------------- screen

void QiyuScreen::destroyHeads() {
    headsWanted_ = headsMade_ = 0;
    plat::Node* c = content();
    if (!c) return;
    c->destroyChildrenIf([](const plat::Node& child) { return child.get<YaoHeadBase>() != nullptr; });
    if (auto* grid = c->get<plat::GridLayout>()) grid->reservedCells = 0;
}

void QiyuScreen::makeHeads(int upTo) {
    plat::Node* c = content();
    plat::Node* tpl = headTemplate();
    if (!c || !tpl) return;
    const auto& roster = App::Instance()->yaoManager->yao_shou_list;
    upTo = std::min(upTo, headsWanted_);
    for (; headsMade_ < upTo; ++headsMade_) {
        plat::Node* head = c->addChild(tpl->clone());
        head->show();
        auto* h = head->get<YaoHeadBase>();
        h->yao_index = headsMade_;
        h->init();
        if (size_t(headsMade_) < roster.size()) h->init(roster[size_t(headsMade_)]);
    }
    if (auto* grid = c->get<plat::GridLayout>()) {
        grid->reservedCells = headsWanted_ - headsMade_;
        grid->arrange();
    }
}

void QiyuScreen::update(float) {
    if (headsMade_ < headsWanted_) makeHeads(headsMade_ + kHeadsPerFrame);
}

void QiyuScreen::openRoster() {
    node()->show();
    if (ui_yao_info) ui_yao_info->node()->hide();
    plat::Node* c = content();
    if (auto* view = c->parent()->get<plat::ScrollView>()) view->scrollToTop();
    else c->pos = {};
    efx_chou->node()->hide();
    // The roster is built afresh from the slot count, so heads a slot bought on the other recruit
    // screen added are there too.
    destroyHeads();
    // One head per recruit slot, and the locked one a video buys while there are slots left to buy.
    const int slots = App::yao_lan_count();
    headsWanted_ = slots < kMaxRecruitSlots ? slots + 1 : slots;
    makeHeads(kHeadsAtOpening);
    dealPlace();
    dealQiyu();
    chou_layer->hide();
}

void QiyuScreen::btnClose() {
    settleChou();
    destroyHeads();
    node()->hide();
}

// ---------------------------------------------------------------- draw panel

void QiyuScreen::showChou() {
    settleChou();
    chou_layer->show();
    yao_layer->hide();
    btn_chou->show();
    btn_video_chou->show();
    efx_chou->node()->hide();
    dealChouNeed();
}

void QiyuScreen::dealChouNeed() { txt_chou_need->setText(std::to_string(rules::chouPrice(App::chou_count()))); }

void QiyuScreen::btnChou(int index) {
    App* app = App::Instance();
    // The roster is tested first, for both buttons: a full roster never shows the video or takes cash.
    if (rules::rosterFull(int(app->yaoManager->yao_shou_list.size()), App::yao_lan_count())) {
        app->ui_ts->show("招聘名额不够，无法招聘实习生。");
        return;
    }
    auto decide = [] {
        takeWaitingChou();  // never two draws waiting
        App::chou_wait_index(rules::drawYaoKind(tables(), gameRandom()));
    };
    if (index == 1) {
        // A video draw takes no cash and leaves the price as it is.
        app->ui_video->show("观看完整视频，招聘实习生？", [this, decide] {
            App::SaveBatch batch;
            decide();
            makeChou();
        });
        return;
    }
    if (index != 0) return;
    // The cash, the draw and the price's count are stored together: a kill loses all or nothing.
    App::SaveBatch batch;
    if (!app->spendCash(rules::chouPrice(App::chou_count()))) return;
    decide();
    makeChou();
    App::chou_count(rules::addSat(App::chou_count(), 1));
}

void QiyuScreen::makeChou() {
    App::Instance()->checkTask(3);
    btn_chou->hide();
    btn_video_chou->hide();
    efx_chou->node()->show();
    // One listener per screen, replaced by each draw: the reveal runs once per finished play.
    efx_chou->setListener([this](const std::string& event) {
        if (event == "complete") onChouComplete();
    });
    efx_chou->play("efx_chou", 1);
    play(sfx_chou);
}

void QiyuScreen::onChouComplete() {
    efx_chou->node()->hide();
    yao_layer->show();
    if (auto y = takeWaitingChou()) showInfo(*y, img_yao_chou, txt_yao_name, txt_yao_info);
    play(sfx_reveal);
}

void QiyuScreen::settleChou() {
    if (efx_chou->playing()) efx_chou->stop();
    efx_chou->node()->hide();
    if (auto y = takeWaitingChou()) App::Instance()->ui_ts->show("新实习生入职：" + levelAndName(*y));
}

void QiyuScreen::bntChou_ok() {
    yao_layer->hide();
    btn_chou->show();
    btn_video_chou->show();
    dealChouNeed();
}

void QiyuScreen::btnChou_close() {
    settleChou();
    chou_layer->hide();
    dealQiyu();
}

std::shared_ptr<YaoData> QiyuScreen::takeWaitingChou() {
    int kind = App::chou_wait_index();
    if (kind < 0) return nullptr;
    App* app = App::Instance();
    if (!app->yaoManager) return nullptr;
    if (kind >= std::max(rows(tables().yao_shou_data) - 1, 1)) kind = rules::drawYaoKind(tables(), gameRandom());
    App::SaveBatch batch;  // the intern and the cleared draw are stored together
    auto y = std::make_shared<YaoData>();
    y->yao_shou_index = kind;
    app->yaoManager->yao_shou_list.push_back(y);
    app->SaveYaoData();
    App::chou_wait_index(-1);
    return y;
}

// ---------------------------------------------------------------- roster

void QiyuScreen::dealQiyu() {
    App* app = App::Instance();
    const auto& roster = app->yaoManager->yao_shou_list;
    txt_get->setText("已获得 ( " + std::to_string(roster.size()) + " / " + std::to_string(App::yao_lan_count()) + " )");
    std::vector<YaoHeadBase*> heads;
    if (plat::Node* c = content()) collectHeads(c, heads);
    for (YaoHeadBase* h : heads) h->init();
    // A roster area with fewer heads than interns shows the first ones only.
    for (size_t i = 0; i < roster.size() && i < heads.size(); ++i) heads[i]->init(roster[i]);
}

void QiyuScreen::showDetail(const std::shared_ptr<YaoData>& y) {
    if (ui_yao_info) ui_yao_info->show(y);
}

void QiyuScreen::addLan(int index) {
    const int slots = App::yao_lan_count();
    if (slots >= kMaxRecruitSlots) return;  // a reward arriving after the last slot was bought
    plat::Node* c = content();
    plat::Node* tpl = headTemplate();
    // The new locked head, unless the slot just bought is the last one there is. While the roster
    // is still being built it is one more head to come.
    if (headsMade_ < headsWanted_) {
        if (slots + 1 < kMaxRecruitSlots) ++headsWanted_;
        if (auto* grid = c ? c->get<plat::GridLayout>() : nullptr) grid->reservedCells = headsWanted_ - headsMade_;
    } else if (c && tpl && slots + 1 < kMaxRecruitSlots) {
        ++headsWanted_;
        ++headsMade_;
        plat::Node* head = c->addChild(tpl->clone());
        head->show();
        if (auto* h = head->get<YaoHeadBase>()) {
            h->yao_index = index + 1;
            h->init();
        }
        if (auto* grid = c->get<plat::GridLayout>()) grid->arrange();
    }
    App::yao_lan_count(slots + 1);
    dealQiyu();
}

}  // namespace Quen
