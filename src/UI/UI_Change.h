#pragma once
// The full-screen transition: fades in, runs a callback while the screen is covered, fades out.
// Runs on the unscaled clock, so it also completes while the game's time scale is 0. A tap on the
// cover is held by the engine (the cover keeps taps) and delivered when the cover goes; once the
// callback has run, such a tap ends the fade-out at once.
#include <memory>

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Tween.h"
#include "platform/Widgets.h"

namespace Quen {

class UI_Change : public plat::Component {
    QUEN_COMPONENT(UI_Change)
public:
    void reflect(plat::Reflector& r) override;
    plat::OpacityGroup* canvasGroup = nullptr;
    float showTime = 0.5f;
    plat::TweenRef showTweener;

    void Show(plat::Callback action);

private:
    // Bumped by every Show, so the steps of an older run see they were dropped.
    std::shared_ptr<int> run_ = std::make_shared<int>(0);
};

}  // namespace Quen
