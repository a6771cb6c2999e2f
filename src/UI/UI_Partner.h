#pragma once
// The colleagues: four cards with the totals of what they give (list mode), and the gift panel of one
// opened colleague (gift mode). A gift costs one stone and gives one affection point; a video gives
// five. Every ten points make an affection level, which adds 1 to a random attribute in the bonus all
// colleagues share; every nine levels the colleague's battle talent grows by its base again. The
// screen opens in list mode every time.
#include <vector>

#include "Manager/PartnerManager.h"
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Sound.h"
#include "platform/Widgets.h"

namespace Quen {

class ImgPartner;

class UI_Partner : public plat::Component {
    QUEN_COMPONENT(UI_Partner)
public:
    void reflect(plat::Reflector& r) override;

    // ---- scene fields
    std::vector<ImgPartner*> img_partner;     // card k draws partner k
    std::vector<plat::Label*> txt_value_base; // the shared attribute bonus, 4 lines
    std::vector<plat::Label*> txt_value_buff; // talent totals of effects 0 to 5
    plat::Node* partner_layer = nullptr;
    plat::Node* value_layer = nullptr;
    plat::Node* friend_layer = nullptr;       // the gift panel
    plat::Node* btn_close = nullptr;          // list mode only
    plat::Label* txt_name = nullptr;
    plat::Label* txt_exp = nullptr;
    plat::Label* txt_level = nullptr;
    plat::Label* txt_buff = nullptr;
    plat::Label* txt_num = nullptr;
    plat::Picture* img_exp = nullptr;         // affection bar, by fill amount
    plat::Picture* img_sp_partner = nullptr;
    plat::SoundChannel* sfx_gift = nullptr;   // null where the scene sets none

    // The colleague of the open gift panel (a copy; the saved record is found by its index).
    PartnerData friend_data;

    void show();
    void dealPartner();
    void showFriend(bool is_show, const PartnerData& t_data);
    void dealFriend();
    void addFriend(int count);
    // 0: back to the list; 1: give a stone; 2: five gifts for a video.
    void btnFriend(int index);
    void btnClose();
};

}  // namespace Quen
