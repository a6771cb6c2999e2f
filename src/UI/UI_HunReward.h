#pragma once
// The ring list of the contract challenge: one card per ring, with what each ring gives once won.
#include <vector>

#include "UI/Screen.h"

namespace Quen {

class ImgHunInfo;

class UI_HunReward : public Screen {
    QUEN_COMPONENT(UI_HunReward)
public:
    void reflect(plat::Reflector& r) override;
    std::vector<ImgHunInfo*> img_hun_info;

protected:
    void redraw() override;
};

}  // namespace Quen
