#pragma once
// The two agreement texts the consent screen asks the player to accept, each in its own scrolling
// view of one dialog, opened from the consent screen and from the settings dialog.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Node.h"

namespace Quen {

class UI_Terms : public plat::Component {
    QUEN_COMPONENT(UI_Terms)
public:
    void reflect(plat::Reflector& r) override;

    std::vector<plat::Node*> views;   // view k: the scrolling text k (0 用户协议, 1 隐私政策)
    std::vector<std::string> titles;  // title k, shown in the header
    plat::Node* header = nullptr;

    // Shows text `index` from its top.
    void btnOpen(int index);
    void btnClose();
};

}  // namespace Quen
