/*
 * Fills one cloned contact row from the shared tables and turns its buttons into calls on the chat
 * game's root. The index kept by `init` is what both buttons and the ending mark later work from,
 * so a row must be filled before it is used.
 */
#include "Scenes/SpTalk.h"

#include "Scenes/Game.h"
#include "platform/Engine.h"

QUEN_REGISTER(SpTalk);

void SpTalk::reflect(plat::Reflector& r) {
    using plat::ref;
    ref(r, "img_head", img_head);
    ref(r, "txt_name", txt_name);
    ref(r, "txt_info", txt_info);
    ref(r, "img_xin", img_xin);
    ref(r, "btn_add", btn_add);
    ref(r, "btn_message", btn_message);
    ref(r, "img_re_lian", img_re_lian);
    r.field("sp_index", sp_index);
    r.handler("btnAdd", [this](int) { btnAdd(); });
    r.handler("btnMessage", [this](int) { btnMessage(); });
}

void SpTalk::init(int index, int t_flag) {
    sp_index = index;
    img_head->setAsset(plat::services().resources->picture("Dalvo/img_head" + std::to_string(index)));
    // A stranger's row shows no hearts whatever is stored; a friend with 3 lights pictures 0 to 2.
    const int hearts = t_flag == 0 ? Game::friend_xin[size_t(index)] : 0;
    for (int k = 0; k < int(img_xin.size()); ++k) img_xin[size_t(k)]->setShown(k < hearts);
    const ChatTable& npc = Game::npc_data;
    txt_name->setText(chatCell(npc, 0, index) + "  " + chatCell(npc, 2, index) + "岁");
    txt_info->setText(chatCell(npc, 1, index));
    btn_add->hide();
    btn_message->hide();
    if (t_flag == 1) {
        txt_info->node()->show();
        btn_add->show();
    } else {
        txt_info->node()->hide();
        btn_message->show();
    }
    dealUI();
}

void SpTalk::dealUI() { img_re_lian->setShown(Game::friend_end[size_t(sp_index)] == 1); }

void SpTalk::btnAdd() { Game::share()->addFriend(sp_index); }

void SpTalk::btnMessage() {
    Game& game = *Game::share();
    const int i = sp_index;
    // Below five hearts a conversation starts; from five on, the ending state decides instead.
    if (Game::friend_xin[size_t(i)] < 5) return game.makeSpeak(i);
    switch (Game::friend_end[size_t(i)]) {
        case 0:
            // The ending box is shared by all rows, so the contact is noted before it opens.
            Game::ask_end_index = i;
            game.ui_end->show();
            break;
        case 1: game.makeTS("这个女孩已经对你无法自拔，去试试寻找别的女孩吧。"); break;
        case -1: game.makeTS("你似乎措施了机会，这个女孩没有再理你，去约别人吧。"); break;
        default: break;
    }
}
