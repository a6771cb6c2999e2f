#pragma once
// The detail panel of one intern, over the recruit screen: its picture, level and bonus, what the
// next promotion takes (level-1 spare copies of its kind and cash), and sending it to work or taking
// it off. Every change is saved at once and redraws the recruit screen's roster and places.
#include <memory>

#include "Manager/YaoManager.h"
#include "UI/Screen.h"
#include "platform/Sound.h"
#include "platform/Widgets.h"

namespace Quen {

class UI_YaoInfo : public Screen {
    QUEN_COMPONENT(UI_YaoInfo)
public:
    void reflect(plat::Reflector& r) override;

    // ---- scene fields
    plat::Node* btn_battle = nullptr;
    plat::Node* btn_rest = nullptr;
    plat::Picture* img_yao_info = nullptr;
    plat::Label* txt_yao_name = nullptr;
    plat::Label* txt_yao_info = nullptr;
    plat::Picture* img_yao_need = nullptr;
    plat::Label* txt_yao_need_lv = nullptr;
    plat::Label* txt_yao_need_num = nullptr;
    plat::Label* txt_up_need_money = nullptr;
    plat::SoundChannel* sfx_up = nullptr;  // a promotion

    // ---- state, worked out at the last redraw and used by the promotion as it was then
    std::shared_ptr<YaoData> yao_data;  // the roster record shown
    int total_num = 0;                  // spare copies owned
    int need_up_num = 1;
    int need_up_money = 10;

    void show(std::shared_ptr<YaoData> t_data);
    void dealInfo();
    void btnUp();
    void btnBattle();
    void btnRest();

private:
    void redrawRecruitScreen();
};

}  // namespace Quen
