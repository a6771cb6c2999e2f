#pragma once
// One colleague's card: the portrait, the battle talent, and either the affection badge (opened) or
// the lock cover with what opens it, a chapter to reach or a video. Tapping an opened card opens its
// gift panel; tapping a video card offers the video; a card waiting for a chapter ignores taps.
#include "Manager/PartnerManager.h"
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Widgets.h"

namespace Quen {

class ImgPartner : public plat::Component {
    QUEN_COMPONENT(ImgPartner)
public:
    void reflect(plat::Reflector& r) override;

    plat::Picture* img_sp = nullptr;
    plat::Node* img_friend = nullptr;  // the affection badge
    plat::Label* txt_friend = nullptr;
    plat::Label* txt_buff = nullptr;
    plat::Node* img_open = nullptr;    // the lock cover
    plat::Label* txt_open = nullptr;
    plat::Node* img_video = nullptr;

    // The colleague drawn (a copy, refreshed from the saved collection at every redraw).
    PartnerData partner_data;

    void init(const PartnerData& t_data);
    void dealPartner();
    void btnPress();
};

}  // namespace Quen
