/*
 * Draws one of the two tabs from the lists kept statically in Game. Both init and btnDown set
 * select_index, call Game::initNpc and end in dealUI, which drops the old rows and clones new
 * ones. The tab is the only state kept here; the people are read from Game at each redraw.
 */
#include "Scenes/UI_Game.h"

#include <algorithm>

#include "App/App.h"
#include "Scenes/Game.h"
#include "Scenes/SpTalk.h"
#include "platform/Engine.h"

QUEN_REGISTER(UI_Game);

void UI_Game::reflect(plat::Reflector& r) {
    using plat::ref;
    ref(r, "btn_down", btn_down);
    ref(r, "img_title", img_title);
    ref(r, "txt_title", txt_title);
    ref(r, "ui_content", ui_content);
    ref(r, "scroll_view", scroll_view);
    ref(r, "txt_empty", txt_empty);
    r.field("select_index", select_index);
    r.handler("btnDown", [this](int i) { btnDown(i); });
}

void UI_Game::init() {
    select_index = 0;
    Game::initNpc();
    dealUI();
    // The flag is set and stored before the hint goes up, so later openings skip it.
    if (Game::is_first_game == 0) {
        Game::is_first_game = 1;
        Game::store("is_first_game", 1);
        Game::share()->makeTS("这里是跟你建立好友关系的人聊天用的，你现在还没有好友，去添加附近的人吧。");
    }
}

void UI_Game::btnDown(int index) {
    select_index = index;
    Game::initNpc();
    // The order decides who appears, since dealUI draws only the first three strangers; so this
    // has to come before the redraw.
    if (index == 1) Game::npc_list = Quen::App::RandomSortList(Game::npc_list);
    dealUI();
}

void UI_Game::dealUI() {
    auto& res = *plat::services().resources;
    ui_content->destroyChildrenWithTag(kRowTag);
    const bool friends = select_index == 0;
    const std::vector<int>& who = friends ? Game::friend_list : Game::npc_list;
    const int n = friends ? int(who.size()) : std::min(3, int(who.size()));

    ui_content->size.y = kRowHeight * float(n);
    if (scroll_view) scroll_view->scrollToTop();
    plat::Node* row = res.prefab("screens/pre/sp_talk");
    for (int k = 0; k < n; ++k) {
        auto copy = row->clone();
        copy->tag = kRowTag;
        // Positions run downwards from the top: row 0 at -110, row 1 at -330, row 2 at -550.
        copy->pos = {0, -kRowHeight / 2 - kRowHeight * float(k), 0};
        copy->rotation = 0;
        plat::Node* placed = ui_content->addChild(std::move(copy));
        if (auto* sp = placed->get<SpTalk>()) sp->init(who[size_t(k)], friends ? 0 : 1);
    }

    for (int a = 0; a < 2; ++a) {
        plat::Node* b = btn_down[size_t(a)];
        // The open tab's button can't be pressed again.
        const bool selected = a == select_index;
        if (auto* button = b->get<plat::Button>()) button->pressable = !selected;
        if (auto* pic = b->get<plat::Picture>())
            pic->setAsset(res.picture("Dalvo/img_btn_d" + std::to_string(a) + (selected ? "_0" : "_1")));
    }
    img_title->setAsset(res.picture("Dalvo/img_title" + std::to_string(select_index)));
    txt_title->setText(friends ? "我的好友" : "附近的新同事");

    if (txt_empty) {
        txt_empty->node()->setShown(n == 0);
        txt_empty->setText(friends ? "还没有好友。\n去「附近的人」认识一下新同事吧。" : "附近暂时没有新面孔了。");
    }
}
