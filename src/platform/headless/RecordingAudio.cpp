/*
 * Entries in voices_ are never removed, so an id, the entry's index plus one, stays valid and 0
 * names no voice.
 */
#include "platform/headless/RecordingAudio.h"

namespace plat {

int RecordingAudio::play(const std::string& clip, bool loop, float volume) {
    log.push_back("play " + clip);
    voices_.push_back({clip, loop, loop});
    return int(voices_.size());
}

void RecordingAudio::stop(int voice) {
    if (voice <= 0 || voice > int(voices_.size())) return;
    auto& v = voices_[voice - 1];
    // Stopping a one-shot, or a loop twice, logs nothing.
    if (v.on) log.push_back("stop " + v.clip);
    v.on = false;
}

bool RecordingAudio::isPlaying(int voice) const {
    return voice > 0 && voice <= int(voices_.size()) && voices_[voice - 1].on;
}

}  // namespace plat
