/*
 * Runs the chat mini-game's shell: opening and closing, loading, adding contacts, the ending
 * question and starting a conversation. Show takes the saved progress from the store and starts a
 * chain of file requests; each arrival checks its file and asks for the next, and the last one
 * opens the list. Adding a contact goes through addFriend, which either grants it at once or
 * offers a video, and both ways end in successAdd. The contact chosen is held in a static index,
 * set before the offer and read when it pays.
 */
#include "Scenes/Game.h"

#include <algorithm>

#include "App/App.h"
#include "Manager/AdsManager.h"
#include "Scenes/UI_Game.h"
#include "Scenes/UI_Set.h"
#include "Scenes/UI_Talk.h"
#include "platform/Engine.h"
#include "platform/Widgets.h"

QUEN_REGISTER(Game);

namespace {
const char* const kNpcFile = "npc_data.csv";
std::string scriptFile(int number) { return "talk_data" + std::to_string(number) + ".csv"; }
}  // namespace

void Game::reflect(plat::Reflector& r) {
    using plat::ref;
    ref(r, "ui_game", ui_game);
    ref(r, "ui_ts", ui_ts);
    ref(r, "ui_video", ui_video);
    ref(r, "ui_talk", ui_talk);
    ref(r, "ui_end", ui_end);
    ref(r, "ui_cg_end", ui_cg_end);
    ref(r, "ui_load", ui_load);
    ref(r, "as_send", as_send);
    ref(r, "as_select", as_select);
    r.handler("btnBack", [this](int) { btnBack(); });
    r.handler("btnCover", [this](int i) { btnCover(i); });
    r.handler("btnCG", [this](int) { btnCG(); });
    r.handler("btnCG_end", [this](int) { btnCG_end(); });
    r.handler("btnEnd", [this](int i) { btnEnd(i); });
    r.handler("btnTS", [this](int) { btnTS(); });
    r.handler("btnVideoAdd", [this](int i) { btnVideoAdd(i); });
}

void Game::awake() {
    key_listener_ = plat::engine().onKey([this](const std::string& key) { return onKey(key); });
}

void Game::onDestroy() {
    // The listener captures `this`, so it has to go before the object does; clearing the id makes
    // a second call do nothing.
    if (key_listener_) plat::engine().removeKeyListener(key_listener_);
    key_listener_ = 0;
}

bool Game::onKey(const std::string& key) {
    if (key != "escape" || !node()->shownInTree()) return false;
    // While the HUD is shown the key is not taken here, even with the chat game open.
    if (Quen::App* app = Quen::App::Instance(); app && app->ui_hud && app->ui_hud->shownInTree()) return false;
    UI_Set* shownSet = UI_Set::share();
    plat::Node* set = shownSet ? shownSet->node() : nullptr;
    UI_Talk* talk = uiTalk();
    // Tested from the topmost box down, so one press closes one layer. Index 0 of btnVideoAdd just
    // closes the offer, and an open ending question takes the key and does nothing.
    if (ui_ts->shownSelf()) btnTS();
    else if (set && set->shownSelf()) set->hide();
    else if (ui_video->shownSelf()) btnVideoAdd(0);
    else if (ui_cg_end->shownSelf()) btnCG_end();
    else if (ui_end->shownSelf()) return true;
    else if (talk && ui_talk->shownSelf()) talk->img_ts->shownSelf() ? talk->btnTS() : talk->btnBack();
    else btnBack();
    return true;
}

Game* Game::share() {
    Quen::App* app = Quen::App::Instance();
    return app ? app->ui_talk : nullptr;
}

UI_Game* Game::uiGame() const { return ui_game ? ui_game->get<UI_Game>() : nullptr; }
UI_Talk* Game::uiTalk() const { return ui_talk ? ui_talk->get<UI_Talk>() : nullptr; }

void Game::store(const std::string& key, int v) { Quen::App::setInt(key, v); }

plat::Label* Game::labelNamed(plat::Node* under, const std::string& name) {
    if (!under) return nullptr;
    for (const auto& child : under->children()) {
        if (child->name() == name)
            if (auto* label = child->get<plat::Label>()) return label;
        // Reached too when a child has the name but no label of its own, so a frame and the label
        // inside it may share a name. The search is depth first, in child order.
        if (plat::Label* deeper = labelNamed(child.get(), name)) return deeper;
    }
    return nullptr;
}

std::optional<int> Game::storedDefault(const std::string& key) {
    if (key == "is_first_game" || key == "is_first_add") return 0;
    for (const char* base : {"friend_open", "friend_xin", "friend_end"}) {
        const std::string b = base;
        // Exactly one digit from 0 to 5 may follow the base: "friend_xin5" matches, "friend_xin6"
        // and "friend_xin12" do not. The length test holds for up to ten contacts.
        if (key.size() == b.size() + 1 && key.rfind(b, 0) == 0 && key.back() >= '0' && key.back() < '0' + kNpcCount)
            return 0;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- shell

void Game::Show() {
    node()->show();
    // Answers come on later frames, so the rest of Show has run, and its hides are done, before
    // startGame can show the list.
    readCSV();
    is_sound = Quen::App::is_sound();
    is_first_game = Quen::App::getInt("is_first_game", 0);
    is_first_add = Quen::App::getInt("is_first_add", 0);
    for (int i = 0; i < kNpcCount; ++i) {
        friend_open[size_t(i)] = Quen::App::getInt(key("friend_open", i), 0);
        friend_xin[size_t(i)] = Quen::App::getInt(key("friend_xin", i), 0);
        friend_end[size_t(i)] = Quen::App::getInt(key("friend_end", i), 0);
    }
    initNpc();
    ui_load->show();
    for (plat::Node* n : {ui_game, ui_ts, ui_video, ui_talk, ui_end, ui_cg_end}) n->hide();
}

void Game::btnBack() {
    // A loading left behind would open the list, and its first-time tip, where nobody looks; the
    // next opening loads afresh anyway.
    if (pending_request_) plat::services().resources->cancelRequest(pending_request_);
    pending_request_ = 0;
    node()->hide();
}

void Game::startGame() {
    ui_game->show();
    if (UI_Game* list = uiGame()) list->init();
}

void Game::btnCover(int index) {
    if (index == 0) startGame();
}

void Game::btnCG() { startGame(); }

void Game::btnCG_end() { ui_cg_end->hide(); }

void Game::btnEnd(int index) {
    // Copied because the callback below runs later and must store the answer for the contact that
    // was asked about, whatever ask_end_index holds by then.
    const int i = ask_end_index;
    if (index == 0) {
        ui_end->hide();
        friend_end[size_t(i)] = -1;
        store(key("friend_end", i), -1);
        return;
    }
    Quen::AdsManager::Instance()->ShowRewardVideo([this, i] {
        ui_end->hide();
        friend_end[size_t(i)] = 1;
        store(key("friend_end", i), 1);
        ui_cg_end->show();
        if (UI_Game* list = uiGame()) list->dealUI();
    });
}

void Game::makeTS(const std::string& t_str) {
    ui_ts->show();
    if (plat::Label* label = labelNamed(ui_ts, "txt_info")) label->setText(t_str);
}

void Game::btnTS() { ui_ts->hide(); }

void Game::showInser() {
    if (auto* ads = Quen::AdsManager::Instance()) ads->showInser();
}

void Game::ShowRewardBasedVideo() {
    Quen::AdsManager::Instance()->ShowRewardVideo([this] {
        ui_video->hide();
        successAdd();
    });
}

void Game::videoSuccess() {
    // Grants the same as the callback above, but just for video_index 0, the value btnVideoAdd
    // sets for an add.
    if (video_index != 0) return;
    ui_video->hide();
    successAdd();
}

// ---------------------------------------------------------------- loading

void Game::readCSV() {
    filepath = "file://" + plat::services().resources->root().string() + "/StreamingAssets/";
    readData();
}

void Game::readData() {
    // Opening again during a loading drops the old request; otherwise two chains would append to
    // talk_data.
    if (pending_request_) plat::services().resources->cancelRequest(pending_request_);
    pending_request_ = 0;
    talk_data.clear();
    requestFile(scriptFile(1));
}

void Game::requestFile(const std::string& file) {
    pending_request_ = plat::services().resources->requestText(
        filepath + file, node(), [this, file](bool ok, std::string text) { fileArrived(file, ok, text); });
}

void Game::fileArrived(const std::string& file, bool ok, const std::string& text) {
    pending_request_ = 0;
    if (!ok) return loadFailed(file, "无法读取");
    if (file != kNpcFile) {
        ChatParse p = parseChatCsv(text, kTalkColumns, 1);
        if (!p.ok()) return loadFailed(file, p.error);
        if (auto broken = checkScriptPaths(p.table)) return loadFailed(file, *broken);
        talk_data.push_back(std::move(p.table));
        const int m = int(talk_data.size());
        // After the first script m is 1 and talk_data2.csv is next; at m = 15 the contacts file
        // follows and ends the chain.
        return requestFile(m < kScriptCount ? scriptFile(m + 1) : kNpcFile);
    }
    // Six rows are demanded, so each contact index from 0 to 5 has its row.
    ChatParse p = parseChatCsv(text, kNpcColumns, kNpcCount);
    if (!p.ok()) return loadFailed(file, p.error);
    npc_data = std::move(p.table);
    ui_load->hide();
    startGame();
}

void Game::loadFailed(const std::string& file, const std::string& why) {
    // Nothing reads a half-loaded set: the list never opens after a failed loading.
    talk_data.clear();
    ui_load->hide();
    makeTS("聊天资料「" + file + "」有误：" + why + "。\n聊天暂时无法使用，请返回。");
}

// ---------------------------------------------------------------- contacts

void Game::initNpc() {
    friend_list.clear();
    npc_list.clear();
    std::vector<int> strangers;
    for (int i = 0; i < kNpcCount; ++i) {
        // A flag other than 0 or 1 puts the contact in neither list.
        if (friend_open[size_t(i)] == 1) friend_list.push_back(i);
        if (friend_open[size_t(i)] == 0) strangers.push_back(i);
    }
    strangers = Quen::App::RandomSortList(strangers);
    for (size_t k = 0; k < strangers.size() && k < 3; ++k) npc_list.push_back(strangers[k]);
}

int Game::getFriendNum() {
    // Counts the flags rather than friend_list, so the number is right from the moment successAdd
    // sets a flag.
    return int(std::count(friend_open.begin(), friend_open.end(), 1));
}

void Game::addFriend(int index) {
    add_friend_index = index;
    if (is_first_add != 0) return addVideo();
    // The batch lasts to the end of the function, so it spans both the spent free add and the
    // values successAdd writes.
    Quen::App::SaveBatch batch;
    is_first_add = 1;
    store("is_first_add", 1);
    successAdd();
}

void Game::addVideo() { ui_video->show(); }

void Game::btnVideoAdd(int index) {
    if (index == 0) {
        ui_video->hide();
    } else if (index == 1) {
        video_index = 0;
        ShowRewardBasedVideo();
    }
}

void Game::successAdd() {
    const int i = add_friend_index;
    makeTS("好友添加成功！");
    std::erase(npc_list, i);
    {
        Quen::App::SaveBatch batch;
        friend_open[size_t(i)] = 1;
        store(key("friend_open", i), 1);
        friend_xin[size_t(i)] = 1;
        store(key("friend_xin", i), 1);
    }
    // Comes after the flags are set and the inner batch is closed, so the list is refreshed with
    // the new friend in place.
    if (UI_Game* list = uiGame()) list->dealUI();
}

// ---------------------------------------------------------------- conversations

void Game::makeSpeak(int index) {
    speak_head_index = index;
    // The upper bound is exclusive: 0 to 14, one index for each script in talk_data. Contact,
    // script and step are set before the talk screen's init runs.
    speak_index = Quen::gameRandom().range(0, kScriptCount);
    speak_step = 0;
    ui_talk->show();
    if (UI_Talk* talk = uiTalk()) talk->init();
}
