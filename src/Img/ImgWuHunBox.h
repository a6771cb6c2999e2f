#pragma once
// One daily box of the martial soul training: open once the day's wins have passed it, waiting
// ("can get") before that. A box gives nothing by itself; the liquor is paid by the win.
#include "platform/Component.h"
#include "platform/Node.h"

namespace Quen {

class ImgWuHunBox : public plat::Component {
    QUEN_COMPONENT(ImgWuHunBox)
public:
    void reflect(plat::Reflector& r) override;

    plat::Node* img_can_get = nullptr;
    plat::Node* img_lock = nullptr;
    plat::Node* img_open = nullptr;
    int box_index = 0;  // which win of the day, set in the template

    void init();
    void btnPress() {}
};

}  // namespace Quen
