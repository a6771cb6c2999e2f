/*
 * Times one-shot effects: play() starts the clock, update() advances it by the frame's dt, and the
 * listener hears of the end when the time runs out. Drawing code reads the state in between.
 */
#include "platform/Anim.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Random.h"

namespace plat {

QUEN_REGISTER(SkeletonAnim);
QUEN_REGISTER(ParticleBurst);

namespace {
// The color travels as text. Text that does not parse leaves the old color in place.
void reflectColor(Reflector& r, const char* name, Color& c) {
    std::string s = formatColor(c);
    r.field(name, s);
    if (auto p = parseColor(s)) c = *p;
}
}  // namespace

void SkeletonAnim::reflect(Reflector& r) {
    r.field("duration", duration);
    r.field("effect", effect);
    reflectColor(r, "color", color);
}

// Playing again drops the run in progress without its "complete". A count below 1 plays once.
void SkeletonAnim::play(const std::string& name, int times) {
    current_ = name;
    loopsLeft_ = std::max(1, times);
    t_ = 0;
    playing_ = true;
}

void SkeletonAnim::stop() { playing_ = false; }

float SkeletonAnim::progress() const { return duration <= 0 ? 1.0f : std::min(1.0f, t_ / duration); }

void SkeletonAnim::update(float dt) {
    if (!playing_) return;
    t_ += dt;
    // The excess carries into the next loop: with duration 0.8, two loops and t_ at 1.0, one loop
    // is used up and t_ becomes 0.2.
    while (playing_ && t_ >= duration) {
        t_ -= duration;
        if (--loopsLeft_ <= 0) {
            playing_ = false;
            // Leaves progress() at 1 after the last loop.
            t_ = duration;
            // The listener may destroy this node; nothing of this object is touched afterwards.
            if (auto fn = listener_) fn("complete");
            return;
        }
    }
}

void ParticleBurst::reflect(Reflector& r) {
    r.field("duration", duration);
    r.field("count", count);
    r.field("speed", speed);
    reflectColor(r, "color", color);
    r.field("sprite", sprite);
}

void ParticleBurst::play() {
    t_ = 0;
    playing_ = true;
    // Setting the lowest bit keeps the seed from being 0. With no random service the previous seed
    // stays.
    if (auto* rnd = services().random) seed_ = rnd->next() | 1u;
}

void ParticleBurst::stop() { playing_ = false; }

void ParticleBurst::update(float dt) {
    if (!playing_) return;
    t_ += dt;
    if (t_ >= duration) {
        playing_ = false;
        if (auto cb = stopped_) cb();
    }
}

}  // namespace plat
