/*
 * Plays one clip per channel through the shared audio backend, keeping its voice id so that a new
 * play replaces the old; without a backend nothing sounds.
 */
#include "platform/Sound.h"

#include "platform/Engine.h"

namespace plat {

QUEN_REGISTER(SoundChannel);

void SoundChannel::reflect(Reflector& r) {
    r.field("clip", clip);
    r.field("loop", loop);
    r.field("volume", volume);
}

void SoundChannel::play() {
    auto* a = services().audio;
    if (!a) return;
    if (voice_) a->stop(voice_);
    voice_ = a->play(clip, loop, volume);
}

void SoundChannel::stop() {
    if (auto* a = services().audio; a && voice_) a->stop(voice_);
    voice_ = 0;
}

bool SoundChannel::isPlaying() const {
    auto* a = services().audio;
    return a && voice_ && a->isPlaying(voice_);
}

}  // namespace plat
