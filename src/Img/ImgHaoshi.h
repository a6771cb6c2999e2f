#pragma once
// A stone that flies to the stone counter and adds itself to the stones on arrival.
#include "platform/Component.h"
#include "platform/Node.h"

namespace Quen {

class ImgHaoshi : public plat::Component {
    QUEN_COMPONENT(ImgHaoshi)
public:
    void init(plat::Node* t_moveTo);
    void moveOver();
};

}  // namespace Quen
