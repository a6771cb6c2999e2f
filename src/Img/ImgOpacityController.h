#pragma once
// Makes a node breathe: its opacity moves between two turning points at every fixed tick.
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Widgets.h"

namespace Quen {

class ImgOpacityController : public plat::Component {
    QUEN_COMPONENT(ImgOpacityController)
public:
    void reflect(plat::Reflector& r) override;
    void start() override;
    void fixedTick(float step) override;
    float minOpacity = 0.8f;
    float maxOpacity = 1.0f;
    float changeSpeed = 0.5f;
    bool increasing = true;
    plat::OpacityGroup* canvasGroup = nullptr;
    // While this node shows (a dialog that covers the pulse), the pulse holds still: a change
    // nobody can see would still be drawn again every frame.
    const plat::Node* holdWhileShown = nullptr;
};

}  // namespace Quen
