#pragma once
// The headless audio backend: plays nothing and remembers every call, so tests can read what the
// game asked for.
#include <string>
#include <vector>

#include "platform/Sound.h"

namespace plat {

// Remembers every call; a looping voice plays until stopped, a one-shot counts as finished at once.
class RecordingAudio : public AudioBackend {
public:
    int play(const std::string& clip, bool loop, float volume) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    std::vector<std::string> log;  // "play sound/x", "stop sound/x"
private:
    struct Voice { std::string clip; bool loop; bool on; };
    std::vector<Voice> voices_;
};

}  // namespace plat
