#pragma once
// The chat game's contact list: tab 0 the friends with their hearts and message buttons, tab 1 up to
// three strangers nearby with add buttons. Rows are clones of "pre/sp_talk", 220 units each, the
// first centred 110 below the top of the scrolling content; every redraw builds them anew.
#include <array>

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/ScrollView.h"
#include "platform/Widgets.h"

class UI_Game : public plat::Component {
    QUEN_COMPONENT(UI_Game)
public:
    void reflect(plat::Reflector& r) override;

    // ---- scene fields
    std::array<plat::Node*, 2> btn_down{};  // the tab buttons, each a button with a picture
    plat::Picture* img_title = nullptr;
    plat::Label* txt_title = nullptr;        // the tab's title on its ribbon (the picture holds no text)
    plat::Node* ui_content = nullptr;       // the scrolling content of the rows
    plat::ScrollView* scroll_view = nullptr;
    plat::Label* txt_empty = nullptr;        // what an empty tab says

    int select_index = 0;

    static constexpr int kRowTag = 301;     // the rows, "sp_talk"
    static constexpr float kRowHeight = 220;

    void init();
    void dealUI();
    void btnDown(int index);
};
