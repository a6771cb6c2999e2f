#include "UI/UI_Change.h"

#include "platform/Engine.h"

namespace Quen {

QUEN_REGISTER(UI_Change);

void UI_Change::reflect(plat::Reflector& r) {
    plat::ref(r, "canvasGroup", canvasGroup);
    r.field("showTime", showTime);
}

void UI_Change::Show(plat::Callback action) {
    node()->show();
    // Stop the run in progress: its fade, and every step it has not taken yet, its callback included.
    if (showTweener) showTweener->kill();
    showTweener.reset();
    const int run = ++*run_;
    // Held weakly: a transition whose screen is gone ends with it.
    std::weak_ptr<int> token = run_;

    // Both fades run on the unscaled clock, so a transition completes while the game is paused.
    auto fade = [this](float from, float to) {
        showTweener = plat::engine().tweens().fade(canvasGroup, from, to, showTime);
        showTweener->ease(plat::Ease::InSine).unscaled();
    };
    auto fading = [this] { return showTweener && showTweener->isPlaying(); };
    // Once the new screen is under the cover, a tap the player made on the cover need not wait for the
    // fade-out: the cover goes at once and the tap reaches the screen on the next frame.
    auto tapWaits = [this] { return plat::engine().holdsTapFor(node()); };
    auto uncover = [this] {
        if (showTweener) showTweener->kill();
        showTweener.reset();
        canvasGroup->alpha = 0;
        node()->hide();
        return true;
    };

    enum class Step { FadeIn, Covered, Breathe, Uncovered };
    Step step = Step::FadeIn;
    plat::engine().atEndOfFrame([=, this, action = std::move(action)]() mutable {
        auto current = token.lock();
        if (!current || *current != run) return true;  // restarted: this run is dropped
        switch (step) {
            case Step::FadeIn:
                canvasGroup->alpha = 0;
                fade(0, 1);
                step = Step::Covered;
                return false;
            case Step::Covered:
                if (fading()) return false;
                // The screen is fully covered now.
                if (action) action();
                if (*current != run) return true;  // the callback started another transition
                step = Step::Breathe;
                return false;
            case Step::Breathe:
                if (tapWaits()) return uncover();
                fade(1, 0);
                step = Step::Uncovered;
                return false;
            case Step::Uncovered:
                if (fading() && !tapWaits()) return false;
                return uncover();
        }
        return true;
    });
}

}  // namespace Quen
