#include "platform/Sound.h"

#include "platform/Engine.h"

namespace plat {

QUEN_REGISTER(SoundChannel);

int RecordingAudio::play(const std::string& clip, bool loop, float volume) {
    log.push_back("play " + clip);
    voices_.push_back({clip, loop, loop});
    return int(voices_.size());
}

void RecordingAudio::stop(int voice) {
    if (voice <= 0 || voice > int(voices_.size())) return;
    auto& v = voices_[voice - 1];
    if (v.on) log.push_back("stop " + v.clip);
    v.on = false;
}

bool RecordingAudio::isPlaying(int voice) const {
    return voice > 0 && voice <= int(voices_.size()) && voices_[voice - 1].on;
}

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
