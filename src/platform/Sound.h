#pragma once
// Sound channels. A channel holds a clip, looping and volume set in the scene; the audio backend
// plays it. The headless backend only records what was asked.
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace plat {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts `clip` ("sound/menu_loop"); returns a voice id (0 when nothing could play).
    virtual int play(const std::string& clip, bool loop, float volume) = 0;
    virtual void stop(int voice) = 0;
    virtual bool isPlaying(int voice) const = 0;
};

class SoundChannel : public Component {
    QUEN_COMPONENT(SoundChannel)
public:
    void reflect(Reflector& r) override;
    void play();
    void stop();
    bool isPlaying() const;

    std::string clip;
    bool loop = false;
    float volume = 1.0f;

private:
    int voice_ = 0;
};

}  // namespace plat
