#pragma once
// One speech bubble: the speaker's head and the line. `sp_index` is set in the bubble's template:
// 0 on the player's bubble, 1 on hers.
#include <string>

#include "platform/Component.h"
#include "platform/Widgets.h"

class SpSpeak : public plat::Component {
    QUEN_COMPONENT(SpSpeak)
public:
    void reflect(plat::Reflector& r) override;

    plat::Picture* img_head = nullptr;
    plat::Label* txt_speak = nullptr;
    int sp_index = 0;

    void init(const std::string& t_str);
};
