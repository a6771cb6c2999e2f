/*
 * Turns a script table into a column of bubbles. The fixed tick counts the waits and calls
 * doSpeak, which reads the row at Game::speak_step: the kind in column 0, the text in column 1,
 * and on answer rows the reaction in column 2. Lines go into two parallel lists in Game, and
 * dealUI brings the bubbles into line with them. Each ending sets result_index before doTS opens
 * the closing box, and btnTS settles the hearts by it.
 */
#include "Scenes/UI_Talk.h"

#include <algorithm>

#include "App/App.h"
#include "Scenes/Game.h"
#include "Scenes/SpSpeak.h"
#include "Scenes/UI_Game.h"
#include "platform/Engine.h"
#include "platform/Resources.h"

QUEN_REGISTER(UI_Talk);

namespace {
// Steps of 0.02 s summed in float fall a hair short of a whole second; the wait ends on the tick
// that reaches it.
constexpr float kTickSlack = 1e-4f;
}  // namespace

void UI_Talk::reflect(plat::Reflector& r) {
    using plat::ref;
    ref(r, "txt_name", txt_name);
    ref(r, "ui_content", ui_content);
    ref(r, "btn_select0", btn_select0);
    ref(r, "btn_select1", btn_select1);
    ref(r, "img_ts", img_ts);
    ref(r, "btn_press", btn_press);
    r.field("speak_state", speak_state);
    r.field("counter_speak", counter_speak);
    r.field("result_index", result_index);
    r.field("select_index", select_index);
    r.handler("btnSelect", [this](int i) { btnSelect(i); });
    r.handler("btnTS", [this](int) { btnTS(); });
    r.handler("btnBack", [this](int) { btnBack(); });
    r.handler("btnPress", [this](int) { btnPress(); });
}

// The window is optional: without it dealUI takes its height as 0 and leaves out the scrolling.
void UI_Talk::awake() {
    plat::Node* view = node()->findChild("ScrollView");
    window_ = view ? view->get<plat::ScrollView>() : nullptr;
}

void UI_Talk::init() {
    img_ts->hide();
    result_index = 0;
    speak_state = 0;
    counter_speak = kWait;  // the first line comes at the very next tick
    txt_name->setText(chatCell(Game::npc_data, 0, Game::speak_head_index));
    Game::speak_step = 0;
    hideAnswers();
    // Both lists are emptied together because they are read by the same index. The old bubbles
    // stay placed until the next dealUI compares them with the new lines.
    Game::speak_id_list.clear();
    Game::speak_str_list.clear();
}

// The counter goes back to zero and not to the remainder. With steps of 0.02 the fiftieth tick
// ends a wait; after init, which sets the counter to kWait, the first tick does.
bool UI_Talk::waited(float step) {
    counter_speak += step;
    if (counter_speak + kTickSlack < kWait) return false;
    counter_speak = 0;
    return true;
}

void UI_Talk::fixedTick(float step) {
    // The cast makes a negative index huge, so one comparison rejects both ends of the range.
    const ChatTable* script = size_t(Game::speak_index) < Game::talk_data.size()
                                  ? &Game::talk_data[size_t(Game::speak_index)] : nullptr;
    if (speak_state == 0 && waited(step)) doSpeak();
    if (speak_state == 2 && waited(step)) {
        speak_state = 3;
        counter_speak = 0;
        // speak_step still points at the first answer row, since btnSelect moves it only for a
        // right answer. With the choice at row 6 and answer 1 picked, her reply comes from row 7.
        addBubble(1, script ? chatCell(*script, 2, Game::speak_step + select_index) : std::string());
        playSend();
        dealUI();
    }
    // This test runs in the same tick that entered state 3, so that tick already counts towards
    // the second wait.
    if (speak_state == 3 && waited(step)) {
        result_index = 0;
        speak_state = 4;
        counter_speak = 0;
        doTS("你似乎惹【" + chatCell(Game::npc_data, 0, Game::speak_head_index) + "】生气了");
    }
    dealPress();
}

void UI_Talk::doSpeak() {
    if (size_t(Game::speak_index) >= Game::talk_data.size()) return brokenScript();
    const ChatTable& script = Game::talk_data[size_t(Game::speak_index)];
    const int step = Game::speak_step;
    if (step >= chatRows(script)) return brokenScript();
    const std::string& kind = chatCell(script, 0, step);
    const std::string& text = chatCell(script, 1, step);

    if (kind == kTalkChoice) {
        // A choice fills two rows, one for each answer, so the row after this one must exist as
        // well. speak_step stays put until btnSelect has read the answer.
        if (step + 1 >= chatRows(script)) return brokenScript();
        speak_state = 1;
        counter_speak = 0;
        btn_select0->show();
        btn_select1->show();
        if (auto* l = Game::labelNamed(btn_select0, "txt")) l->setText(text);
        if (auto* l = Game::labelNamed(btn_select1, "txt")) l->setText(chatCell(script, 1, step + 1));
        return;
    }
    if (kind == kTalkEnd) {
        result_index = 1;
        // The end row's text goes into the closing box and gets no bubble.
        doTS(text);
        speak_state = 4;
        counter_speak = 0;
        return;
    }
    speak_state = 0;
    // A line fetched early by btnPress restarts the wait too, so the next ticked line still comes
    // a full second later.
    counter_speak = 0;
    // A row of any other kind adds no bubble but is stepped over all the same.
    if (kind == kTalkHer || kind == kTalkYou) {
        addBubble(kind == kTalkHer ? 1 : 0, text);
        playSend();
    }
    dealUI();
    Game::speak_step = step + 1;
}

void UI_Talk::btnSelect(int index) {
    if (speak_state != 1 || (index != 0 && index != 1)) return;
    select_index = index;
    // No range check is needed for the script here: state 1 is entered only by doSpeak, after it
    // has checked the index and both rows.
    const ChatTable& script = Game::talk_data[size_t(Game::speak_index)];
    const std::string& answer = chatCell(script, 1, Game::speak_step + index);
    const std::string& reaction = chatCell(script, 2, Game::speak_step + index);
    Game* game = Game::share();
    if (Game::is_sound == 1 && game->as_select) game->as_select->play();
    addBubble(0, answer);
    playSend();
    dealUI();
    hideAnswers();
    counter_speak = 0;
    if (reaction == kTalkRight) {
        speak_state = 0;
        // Skips both answer rows: a choice at row 6 goes on at row 8. A wrong answer leaves the
        // step where it is.
        Game::speak_step += 2;
    } else {
        speak_state = 2;
    }
}

void UI_Talk::dealUI() {
    auto& res = *plat::services().resources;
    const float V = window_ ? window_->node()->size.y : 0;
    const size_t N = Game::speak_id_list.size();
    // The bubbles placed already stay while they show the start of the conversation as it stands;
    // only new lines get a bubble. Anything else (a new talk, a bubble gone) builds the column anew.
    size_t kept = 0;
    while (kept < bubbles_.size() && kept < N && bubbles_[kept].watch.alive() &&
           bubbles_[kept].speaker == Game::speak_id_list[kept] && bubbles_[kept].text == Game::speak_str_list[kept])
        ++kept;
    // One mismatch rebuilds the whole column: if 3 of 5 bubbles match, all 5 go. When all match,
    // the loop below starts at the first new line.
    if (kept < bubbles_.size()) {
        ui_content->destroyChildrenWithTag(kBubbleTag);
        bubbles_.clear();
        kept = 0;
    }
    const float H = kBubbleHeight * float(N);
    ui_content->size.y = H;
    // The newest bubble at the bottom of the window; a short column stays at the top.
    if (window_) window_->setScrollY(std::max(0.0f, H - V));
    for (size_t k = kept; k < N; ++k) {
        const int speaker = Game::speak_id_list[k];
        auto bubble = res.prefab(speaker == 1 ? "screens/pre/sp_speak1" : "screens/pre/sp_speak0")->clone();
        bubble->tag = kBubbleTag;
        bubble->pos = {speaker == 1 ? 60.0f : -60.0f, -kBubbleHeight / 2 - kBubbleHeight * float(k), 0};
        bubble->rotation = 0;
        plat::Node* placed = ui_content->addChild(std::move(bubble));
        if (auto* sp = placed->get<SpSpeak>()) sp->init(Game::speak_str_list[k]);
        bubbles_.push_back({plat::NodeWatch(placed), speaker, Game::speak_str_list[k]});
    }
}

void UI_Talk::doTS(const std::string& t_str) {
    img_ts->show();
    if (auto* l = Game::labelNamed(img_ts, "txt_info")) l->setText(t_str);
    Game::share()->showInser();
}

// Settles the talk and closes it. A success lifts 4 hearts to 5 and leaves 5 as they are; a
// failure at 1 heart stores 0 and ends the friendship. A result of -1 matches neither branch, so
// nothing is stored. The batch closes with its block, before initNpc runs and the contact list is
// redrawn.
void UI_Talk::btnTS() {
    const int i = Game::speak_head_index;
    Game* game = Game::share();
    {
        Quen::App::SaveBatch batch;
        auto& xin = Game::friend_xin[size_t(i)];
        if (result_index == 1) {
            if (xin <= 4) {
                ++xin;
                Game::store(Game::key("friend_xin", i), xin);
            }
        } else if (result_index == 0) {
            --xin;
            if (xin < 1) {
                Game::friend_open[size_t(i)] = 0;
                Game::store(Game::key("friend_open", i), 0);
            }
            Game::store(Game::key("friend_xin", i), xin);
        }
    }
    Game::initNpc();
    if (UI_Game* list = game->uiGame()) list->dealUI();
    node()->hide();
}

void UI_Talk::btnBack() { node()->hide(); }

void UI_Talk::btnPress() {
    if (speak_state != 1) doSpeak();
}

void UI_Talk::update(float) { dealPress(); }

void UI_Talk::dealPress() {
    const bool can = speak_state != 1;
    // Called on every frame and every fixed tick, so it leaves early while the button already
    // agrees with the state; the picture is set only on a change.
    if (!btn_press || btn_press->pressable == can) return;
    btn_press->pressable = can;
    if (auto* face = btn_press->node()->get<plat::Picture>(); face && plat::services().resources)
        face->setAsset(plat::services().resources->picture(can ? "ui/btn_blue" : "ui/btn_gray"));
}

void UI_Talk::addBubble(int speaker, const std::string& text) {
    Game::speak_id_list.push_back(speaker);
    Game::speak_str_list.push_back(text);
}

void UI_Talk::playSend() {
    Game* game = Game::share();
    if (Game::is_sound == 1 && game && game->as_send) game->as_send->play();
}

void UI_Talk::brokenScript() {
    // Whatever broke the script is the file's fault, not hers: no heart changes hands.
    hideAnswers();
    result_index = -1;
    speak_state = 4;
    counter_speak = 0;
    doTS("对话好像断线了……这次的聊天不算数，下次再聊吧。");
}

void UI_Talk::hideAnswers() {
    btn_select0->hide();
    btn_select1->hide();
}
