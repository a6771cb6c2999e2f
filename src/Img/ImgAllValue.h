#pragma once
// One line of the attribute overview: a value of the character by its value index, named from the
// value table, the attributes (0 to 3) as plain numbers and every chance and resistance in percent.
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Widgets.h"

namespace Quen {

class ImgAllValue : public plat::Component {
    QUEN_COMPONENT(ImgAllValue)
public:
    void reflect(plat::Reflector& r) override;

    plat::Label* txt_value = nullptr;

    void init(int index);
};

}  // namespace Quen
