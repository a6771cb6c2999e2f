#pragma once
// The one prompt box: shows a message until the player closes it; a second prompt replaces the text.
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Widgets.h"

namespace Quen {

class UI_TS : public plat::Component {
    QUEN_COMPONENT(UI_TS)
public:
    void reflect(plat::Reflector& r) override;
    plat::Label* txt_info = nullptr;
    void show(const std::string& t_str);
    void btnClose();
};

}  // namespace Quen
