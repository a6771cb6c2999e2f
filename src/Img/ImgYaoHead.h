#pragma once
// One recruit slot of the roster on a recruit screen: open or locked (bought by a video), empty or
// showing one intern's head, level and working mark. Tapping a locked slot offers the video that
// adds a slot; tapping an intern opens its detail panel.
//
// `ImgYaoHead` is the head of the recruit screen; `ImgPetHead`, its twin on the second recruit
// screen, never shows the level. A slot bought on either screen is added to the screen it was bought
// on; the detail panel is the recruit screen's (a tap on the twin screen leads there).
#include <memory>

#include "Manager/YaoManager.h"
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Widgets.h"

namespace Quen {

class QiyuScreen;

class YaoHeadBase : public plat::Component {
public:
    void reflect(plat::Reflector& r) override;

    // ---- scene fields
    plat::Node* img_video = nullptr;     // lock badge of a slot not yet bought
    plat::Picture* img_head = nullptr;
    plat::Label* txt_lv = nullptr;
    plat::Node* txt_battle = nullptr;    // "working" mark
    int yao_index = 0;                   // slot number, set by whoever creates the head
    int lan_is_open = 0;                 // worked out at each redraw

    std::shared_ptr<YaoData> yao_data;   // the roster record shown, or none

    // Stores the intern (none clears the slot) and redraws.
    void init(std::shared_ptr<YaoData> t_data = nullptr);
    void dealHead();
    void btnPress();

protected:
    virtual bool showsLevel() const { return true; }
    // The recruit screen whose roster this head belongs to.
    virtual QiyuScreen* screen() const;
};

class ImgYaoHead : public YaoHeadBase {
    QUEN_COMPONENT(ImgYaoHead)
};

class ImgPetHead : public YaoHeadBase {
    QUEN_COMPONENT(ImgPetHead)
protected:
    bool showsLevel() const override { return false; }
    QiyuScreen* screen() const override;
};

}  // namespace Quen
