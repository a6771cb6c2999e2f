#pragma once
// The conversation player. A script is read row by row on the fixed tick, one line a second; a
// choice stops it until the player answers. A right answer goes on two rows further, a wrong one
// brings her reply a second later and the failure a second after that; the closing narration is the
// success. Hearts and friendship change only when the closing box is closed (`btnTS`); leaving by
// the back button changes nothing.
//
// States: 0 lines playing, 1 choice shown, 2 wrong answer given, 3 her reply shown, 4 ended.
// A script that would run past its last row ends the conversation with no outcome.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/ScrollView.h"
#include "platform/Widgets.h"

class UI_Talk : public plat::Component {
    QUEN_COMPONENT(UI_Talk)
public:
    void reflect(plat::Reflector& r) override;
    void awake() override;
    void fixedTick(float step) override;
    void update(float dt) override;

    // ---- scene fields
    plat::Label* txt_name = nullptr;
    plat::Node* ui_content = nullptr;     // the bubbles; its window is the child "ScrollView"
    plat::Node* btn_select0 = nullptr;    // answer buttons, each with a child label "txt"
    plat::Node* btn_select1 = nullptr;
    plat::Node* img_ts = nullptr;         // the closing box: child label "txt_info", button btnTS
    plat::Button* btn_press = nullptr;    // "下一句": the next line at once; greyed during a choice

    // ---- state
    int speak_state = 0;
    float counter_speak = 0;
    int result_index = 0;  // 1 success, 0 failure, -1 no outcome (a broken script)
    int select_index = 0;

    static constexpr int kBubbleTag = 302;  // the bubbles, "sp_speak"
    static constexpr float kBubbleHeight = 150;
    static constexpr float kWait = 1.0f;

    void init();
    void doSpeak();
    void btnSelect(int index);
    void dealUI();
    void doTS(const std::string& t_str);
    void btnTS();
    void btnBack();
    void btnPress();

private:
    // Adds the tick to the wait; true once it reached a second (the counter then starts again).
    bool waited(float step);
    void addBubble(int speaker, const std::string& text);
    void playSend();
    void brokenScript();
    void hideAnswers();
    // "下一句" is greyed and does nothing while a choice waits for its answer: there is no next line
    // until the player picks one. (After a wrong answer it still brings the choice back.)
    void dealPress();

    plat::ScrollView* window_ = nullptr;  // the child "ScrollView"
    // The bubbles in the column, top down, with the line each shows.
    struct Bubble {
        plat::NodeWatch watch;
        int speaker = 0;
        std::string text;
    };
    std::vector<Bubble> bubbles_;
};
