#pragma once
// One ring of the ring list: its icon and name, and either the "not yet won" notice or the bonuses it
// gives to the four attributes.
#include <vector>

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Widgets.h"

namespace Quen {

class ImgHunInfo : public plat::Component {
    QUEN_COMPONENT(ImgHunInfo)
public:
    void reflect(plat::Reflector& r) override;

    int hun_index = 0;  // the ring shown, set in the template
    plat::Picture* img_equip = nullptr;
    plat::Label* txt_name = nullptr;
    plat::Node* txt_no = nullptr;
    plat::Node* txt_get = nullptr;
    plat::Node* value_layer = nullptr;
    std::vector<plat::Label*> txt_value;  // bonus line of value index 0, 1, …

    void init();
};

}  // namespace Quen
