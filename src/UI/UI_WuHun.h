#pragma once
// The martial soul training, in two pages. Training: up to five battles a day, each against the
// opponent of the day's star level; a win pays liquor and, once its panel is left, raises the star.
// Awakening: one liquor buys one random permanent bonus to a value, given when the burst has played
// out; with no liquor left the button offers liquor for a video. While the burst plays, the page
// tabs and the close button do nothing, so an awakening always completes on the page it began on.
#include <array>
#include <vector>

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Sound.h"
#include "platform/Widgets.h"

namespace Quen {

class ImgWuHunBox;
class ParEfx;
class ValueLayer;

class UI_WuHun : public plat::Component {
    QUEN_COMPONENT(UI_WuHun)
public:
    void reflect(plat::Reflector& r) override;

    // ---- scene fields
    plat::Node* img_train = nullptr;   // the training page
    plat::Node* img_awake = nullptr;   // the awakening page
    std::vector<plat::Node*> img_page_dis;  // each tab's look while not selected
    std::vector<plat::Button*> btn_page;    // the tabs, bound to btnPage(0) and btnPage(1)
    std::vector<plat::Node*> img_star_show; // one star per win of the day
    std::vector<ImgWuHunBox*> img_wuhun_box;
    plat::Label* txt_train_count = nullptr;
    plat::Node* txt_train_free = nullptr;  // no battle left today
    plat::Label* txt_yulu_num = nullptr;
    ValueLayer* value_layer = nullptr;
    plat::Node* btn_battle = nullptr;
    ParEfx* par_awake = nullptr;           // the awakening burst
    plat::Node* btn_jiaoguan = nullptr;    // hidden while the burst plays
    plat::SoundChannel* sfx_awake = nullptr;  // null where the scene sets none

    void show();
    // 0: training; 1: awakening.
    void btnPage(int index);
    void dealWuHun(int index);
    void dealTrain();
    void dealAwake();
    void btnBattle();
    void btnMake();
    void makeJueXing();
    void btnClose();

    // Whether the awakening burst is playing.
    bool awakening() const;
};

}  // namespace Quen
