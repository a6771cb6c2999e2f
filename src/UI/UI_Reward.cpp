/*
 * Opens the reward box and pays the reward in the same call, so a second show() pays a second
 * time.
 */
#include "UI/UI_Reward.h"

#include "App/App.h"
#include "Rules/Saturate.h"
#include "UI/UI_Main.h"

namespace Quen {

QUEN_REGISTER(UI_Reward);

void UI_Reward::reflect(plat::Reflector& r) {
    plat::ref(r, "txt_reward", txt_reward);
    plat::ref(r, "img_reward", img_reward);
    r.field("res_reward", res_reward);
    Screen::reflect(r);
}

void UI_Reward::show(int index, int num) {
    node()->show();
    txt_reward->setText("+ " + std::to_string(num));
    // An index without a picture keeps the previous one on the box.
    if (index >= 0 && index < int(res_reward.size())) {
        img_reward->setAsset(res_reward[index]);
        img_reward->setNativeSize();
    }
    // Credited now; the main screen shows the new amount only once the box is closed.
    switch (index) {
        // The sum is formed in long long, so a balance near the int limit cannot overflow before
        // satInt narrows it.
        case 0: App::total_power(rules::satInt(App::total_power() + (long long)num)); break;
        case 1: App::total_money(rules::satInt(App::total_money() + (long long)num)); break;
        case 2: App::total_haoshi(rules::satInt(App::total_haoshi() + (long long)num)); break;
        default: break;
    }
}

}  // namespace Quen
