#pragma once
// The colleagues' portraits as one element: one picture node per colleague, one shown at a time.
#include <vector>

#include "platform/Component.h"
#include "platform/Node.h"

namespace Quen {

class SpPartner : public plat::Component {
    QUEN_COMPONENT(SpPartner)
public:
    void reflect(plat::Reflector& r) override;
    std::vector<plat::Node*> partner;  // node k: colleague k

    // Shows colleague `index` alone, scaled by `t_scale`; an index without a node shows none.
    void init(int index, float t_scale);
};

}  // namespace Quen
