#pragma once
// One row of the contact list: her head, "name  age岁", on a stranger's row her introduction and the
// add button, on a friend's row her hearts and the message button, and the mark of a won ending.
// Rows are clones; their buttons call into their own row.
#include <array>

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Widgets.h"

class SpTalk : public plat::Component {
    QUEN_COMPONENT(SpTalk)
public:
    void reflect(plat::Reflector& r) override;

    // ---- template fields
    plat::Picture* img_head = nullptr;
    plat::Label* txt_name = nullptr;
    plat::Label* txt_info = nullptr;
    std::array<plat::Node*, 5> img_xin{};
    plat::Node* btn_add = nullptr;
    plat::Node* btn_message = nullptr;
    plat::Node* img_re_lian = nullptr;

    int sp_index = 0;

    // `t_flag` 0: a friend's row; 1: a stranger's row.
    void init(int index, int t_flag);
    void dealUI();
    void btnAdd();
    void btnMessage();
};
