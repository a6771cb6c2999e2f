/*
 * Turns elapsed time into eased progress and feeds it to closures that write positions, scales,
 * opacities or custom values. The factory methods each wrap such a closure and hand it to make,
 * which stores the tween in the manager's list and returns a shared handle for chaining options.
 * Nothing is written until advance runs, so options set straight after creation apply from the
 * first step. Kill, pause and finish are flags on the shared tween, and advance alone removes
 * entries.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/Node.h"
#include "platform/Widgets.h"

namespace plat {

float applyEase(Ease e, float p) {
    p = std::clamp(p, 0.0f, 1.0f);
    constexpr float kPi = 3.14159265358979f;
    switch (e) {
        case Ease::Linear: return p;
        case Ease::Smooth: return p < 0.5f ? 2 * p * p : 1 - std::pow(-2 * p + 2, 2.0f) / 2;
        case Ease::InSine: return 1 - std::cos(p * kPi / 2);
        case Ease::OutQuad: return 1 - (1 - p) * (1 - p);
        // Overshoots before settling: at p = 0.5 the result is about 1.09, so setters must
        // tolerate values beyond the target.
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            return 1 + c3 * std::pow(p - 1, 3.0f) + c1 * std::pow(p - 1, 2.0f);
        }
    }
    return p;
}

TweenRef TweenManager::make(Node* target, float duration, std::function<void(float)> apply) {
    auto t = std::make_shared<Tween>();
    t->target_ = target;
    t->duration_ = std::max(0.0f, duration);
    t->apply_ = std::move(apply);
    tweens_.push_back(t);
    return t;
}

TweenRef TweenManager::moveLocal(Node* n, Vec3 to, float duration) {
    bool init = false;
    Vec3 from;
    return make(n, duration, [n, to, from, init](float p) mutable {
        // The start is read on the first step, not at creation, so a delayed tween begins from
        // wherever the node is by then.
        if (!init) { from = n->pos; init = true; }
        n->pos = {from.x + (to.x - from.x) * p, from.y + (to.y - from.y) * p, from.z + (to.z - from.z) * p};
    });
}

TweenRef TweenManager::scaleTo(Node* n, Vec2 to, float duration) {
    bool init = false;
    Vec2 from;
    return make(n, duration, [n, to, from, init](float p) mutable {
        if (!init) { from = n->scale; init = true; }
        n->scale = {from.x + (to.x - from.x) * p, from.y + (to.y - from.y) * p};
    });
}

TweenRef TweenManager::fade(OpacityGroup* g, float to, float duration) {
    bool init = false;
    float from = 0;
    return make(g->node(), duration, [g, to, from, init](float p) mutable {
        if (!init) { from = g->alpha; init = true; }
        g->alpha = from + (to - from) * p;
    });
}

TweenRef TweenManager::fade(OpacityGroup* g, float from, float to, float duration) {
    return make(g->node(), duration, [g, from, to](float p) { g->alpha = from + (to - from) * p; });
}

TweenRef TweenManager::value(Node* owner, float from, float to, float duration, std::function<void(float)> set) {
    return make(owner, duration, [from, to, set = std::move(set)](float p) { set(from + (to - from) * p); });
}

void TweenManager::advance(float scaledDt, float unscaledDt) {
    // Callbacks may start or kill tweens; iterate over a snapshot and drop the dead afterwards.
    std::vector<TweenRef> now = tweens_;
    for (auto& t : now) {
        if (!t->isPlaying()) continue;
        if (t->target_ && t->target_->destroyed()) { t->kill(); continue; }
        float dt = t->unscaled_ ? unscaledDt : scaledDt;
        if (t->delay_ > 0) {
            t->delay_ -= dt;
            if (t->delay_ > 0) continue;
            // Time left over after the delay counts as progress: a 0.1 delay with a 0.25 step
            // leaves 0.15.
            dt = -t->delay_;
            t->delay_ = 0;
        }
        t->elapsed_ += dt;
        // A zero duration goes straight to the end and avoids dividing by zero.
        float p = t->duration_ <= 0 ? 1.0f : std::min(1.0f, t->elapsed_ / t->duration_);
        t->apply_(applyEase(t->ease_, p));
        if (p >= 1.0f) {
            // Marked before the callback, which therefore already sees this tween as no longer
            // alive.
            t->finished_ = true;
            if (auto cb = std::move(t->done_)) cb();
        }
    }
    // Paused tweens count as alive and stay listed.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->isAlive(); }),
                  tweens_.end());
}

// Only flags the matches, leaving the list intact, so count() still includes them until the next
// advance.
void TweenManager::killTarget(const Node* n) {
    for (auto& t : tweens_)
        if (t->target_ == n) t->kill();
}

}  // namespace plat
