#pragma once
// The attribute overview: every value of the character at once (the four attributes, the chances
// and resistances in percent) and the damage bonuses that the interns at work give. Reads only.
#include <vector>

#include "UI/Screen.h"
#include "platform/Widgets.h"

namespace Quen {

class ImgAllValue;

class UI_Value : public Screen {
    QUEN_COMPONENT(UI_Value)
public:
    void reflect(plat::Reflector& r) override;

    std::vector<ImgAllValue*> img_all_value;      // line k: value index k
    std::vector<plat::Label*> txt_spcial_value;   // line k: intern bonus index 20 + k

protected:
    void redraw() override;
};

}  // namespace Quen
