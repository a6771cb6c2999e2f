#pragma once
// The reward box of a collected task: credits the reward as it opens, redraws the main values as it
// closes.
#include <vector>

#include "UI/Screen.h"
#include "platform/Widgets.h"

namespace Quen {

class UI_Reward : public Screen {
    QUEN_COMPONENT(UI_Reward)
public:
    void reflect(plat::Reflector& r) override;
    plat::Label* txt_reward = nullptr;
    plat::Picture* img_reward = nullptr;
    std::vector<plat::PictureAsset> res_reward;  // 0 stamina, 1 cash, 2 stones

    void show(int index, int num);
};

}  // namespace Quen
