#pragma once
// Moves and fades over time. A tween runs on the scaled clock unless made unscaled; its completion
// callback runs once, after the final value is set. A tween whose target node is destroyed is killed.
#include <functional>
#include <memory>
#include <vector>

#include "platform/Types.h"

namespace plat {

class Node;
class OpacityGroup;

enum class Ease { Linear, Smooth, InSine, OutQuad, OutBack };
float applyEase(Ease e, float p);

class Tween {
public:
    Tween& ease(Ease e) { ease_ = e; return *this; }
    Tween& unscaled(bool u = true) { unscaled_ = u; return *this; }
    Tween& onComplete(Callback cb) { done_ = std::move(cb); return *this; }
    Tween& delay(float s) { delay_ = s; return *this; }

    void kill() { killed_ = true; }
    void pause() { paused_ = true; }
    void play() { paused_ = false; }
    // Running: neither finished, killed nor paused.
    bool isPlaying() const { return !killed_ && !finished_ && !paused_; }
    bool isAlive() const { return !killed_ && !finished_; }

private:
    friend class TweenManager;
    Node* target_ = nullptr;
    std::function<void(float)> apply_;  // eased progress 0..1
    float duration_ = 0, elapsed_ = 0, delay_ = 0;
    Ease ease_ = Ease::Smooth;
    bool unscaled_ = false, killed_ = false, finished_ = false, paused_ = false;
    Callback done_;
};

using TweenRef = std::shared_ptr<Tween>;

class TweenManager {
public:
    TweenRef moveLocal(Node* n, Vec3 to, float duration);
    TweenRef fade(OpacityGroup* g, float to, float duration);
    TweenRef fade(OpacityGroup* g, float from, float to, float duration);
    TweenRef scaleTo(Node* n, Vec2 to, float duration);
    // A custom value from `from` to `to`; `owner` (may be null) ties its life to a node.
    TweenRef value(Node* owner, float from, float to, float duration, std::function<void(float)> set);

    void advance(float scaledDt, float unscaledDt);
    void killTarget(const Node* n);
    size_t count() const { return tweens_.size(); }

private:
    TweenRef make(Node* target, float duration, std::function<void(float)> apply);
    std::vector<TweenRef> tweens_;
};

}  // namespace plat
