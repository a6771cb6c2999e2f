#pragma once
// The list of the martial soul's bonuses on the awakening page: one line per value, points for the
// four attributes and percent for the chances and resistances.
#include <vector>

#include "platform/Component.h"
#include "platform/Widgets.h"

namespace Quen {

class ValueLayer : public plat::Component {
    QUEN_COMPONENT(ValueLayer)
public:
    void reflect(plat::Reflector& r) override;
    std::vector<plat::Label*> txt_value;  // line of value index 0, 1, …

    // `t_type` 0: the martial soul's bonuses (the one list there is).
    void init(int t_type);
};

}  // namespace Quen
