#pragma once
// Stand-ins for the skeletal animation runtime and the particle system. They keep the timing and
// the events the game listens to; a backend draws a procedural effect for them. Both run on the
// scaled clock.
#include <functional>
#include <map>
#include <string>

#include "platform/Component.h"
#include "platform/Types.h"

namespace plat {

class SkeletonAnim : public Component {
    QUEN_COMPONENT(SkeletonAnim)
public:
    void reflect(Reflector& r) override;
    // Plays `name` `times` times, then raises "complete" once.
    void play(const std::string& name, int times = 1);
    void stop();
    // Listener of the animation's events ("complete"); replaced by each call. A clone starts with
    // none: the original's listener belongs to the original's owner.
    void setListener(std::function<void(const std::string&)> fn) { listener_ = std::move(fn); }
    void onClone() override { listener_ = nullptr; }
    void update(float dt) override;

    bool playing() const { return playing_; }
    const std::string& current() const { return current_; }
    float progress() const;  // 0..1 through the current loop, for drawing

    // Scene values.
    float duration = 0.8f;          // seconds of one loop
    std::string effect = "flash";   // what the backend draws: flash, ring, hit, recruit
    Color color{255, 220, 120, 255};

private:
    std::function<void(const std::string&)> listener_;
    std::string current_;
    int loopsLeft_ = 0;
    float t_ = 0;
    bool playing_ = false;
};

class ParticleBurst : public Component {
    QUEN_COMPONENT(ParticleBurst)
public:
    void reflect(Reflector& r) override;
    void play();
    void stop();
    void update(float dt) override;
    // Raised once each time a burst has stopped. A clone starts with no listener.
    void setStoppedListener(Callback cb) { stopped_ = std::move(cb); }
    void onClone() override { stopped_ = nullptr; }

    bool playing() const { return playing_; }
    float age() const { return t_; }
    uint32_t seed() const { return seed_; }

    float duration = 0.8f;
    int count = 24;
    float speed = 260;   // canvas units per second
    Color color{255, 230, 140, 255};
    std::string sprite = "ui/spark";

private:
    Callback stopped_;
    float t_ = 0;
    bool playing_ = false;
    uint32_t seed_ = 1;
};

}  // namespace plat
