// Sound through SDL_mixer. Voice ids carry the channel and a generation, so an id kept after its
// clip ended never stops or reports the clip that plays on that channel next.
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/Resources.h"
#include "platform/Sound.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlCommon.h"

namespace plat::sdl {

namespace {

constexpr int kChannels = 16;

struct ChunkDeleter {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

class MixerAudio;
MixerAudio* gOpenMixer = nullptr;

class MixerAudio : public AudioBackend {
public:
    explicit MixerAudio(std::filesystem::path root) : root_(std::move(root)) {
        Mix_AllocateChannels(kChannels);
        gOpenMixer = this;
    }
    ~MixerAudio() override { shutdown(); }

    int play(const std::string& clip, bool loop, float volume) override {
        if (!open_) return 0;
        Mix_Chunk* c = chunk(clip);
        if (!c) return 0;
        int ch = 0;
        while (ch < kChannels && Mix_Playing(ch)) ++ch;
        if (ch == kChannels) {
            warnOnce("audio:full", "all " + std::to_string(kChannels) + " sound channels busy; " + clip + " not played");
            return 0;
        }
        Mix_Volume(ch, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
        if (Mix_PlayChannel(ch, c, loop ? -1 : 0) < 0) {
            warnOnce("audio:play:" + clip, "cannot play " + clip + ": " + Mix_GetError());
            return 0;
        }
        generation_ = generation_ % kMaxGeneration + 1;
        gen_[size_t(ch)] = generation_;
        return int(generation_) * kChannels + ch + 1;
    }

    void stop(int voice) override {
        int ch = channelOf(voice);
        if (ch < 0) return;
        Mix_HaltChannel(ch);
        gen_[size_t(ch)] = 0;
    }

    bool isPlaying(int voice) const override {
        int ch = channelOf(voice);
        return ch >= 0 && Mix_Playing(ch);
    }

    // Lets go of every chunk and the device; later calls play nothing.
    void shutdown() {
        if (!open_) return;
        open_ = false;
        Mix_HaltChannel(-1);
        chunks_.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (gOpenMixer == this) gOpenMixer = nullptr;
    }

private:
    static constexpr uint32_t kMaxGeneration = (uint32_t(INT32_MAX) - kChannels) / kChannels;

    // The channel of a voice that is still the latest on it, else -1.
    int channelOf(int voice) const {
        if (!open_ || voice <= 0) return -1;
        int ch = (voice - 1) % kChannels;
        uint32_t g = uint32_t((voice - 1) / kChannels);
        return g != 0 && gen_[size_t(ch)] == g ? ch : -1;
    }

    Mix_Chunk* chunk(const std::string& clip) {
        auto it = chunks_.find(clip);
        if (it != chunks_.end()) return it->second.get();
        std::filesystem::path file = root_ / (clip.ends_with(".wav") ? clip : clip + ".wav");
        ChunkPtr c(Mix_LoadWAV(file.string().c_str()));
        if (!c) warnOnce("audio:clip:" + clip, "missing sound " + clip + " (" + file.string() + "): " + Mix_GetError());
        // A clip that failed is remembered, so it is reported and tried once.
        return chunks_.emplace(clip, std::move(c)).first->second.get();
    }

    std::filesystem::path root_;
    std::map<std::string, ChunkPtr> chunks_;
    std::array<uint32_t, kChannels> gen_{};
    uint32_t generation_ = 0;
    bool open_ = true;
};

bool openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<AudioBackend> makeAudio(Resources& res) {
    if (!openMixer()) {
        std::string why = Mix_GetError();
        // No sound device: SDL's dummy driver keeps every clip's timing without a device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!openMixer()) {
            warnOnce("audio:none", "no audio (" + why + "; dummy driver: " + Mix_GetError() + "); sound is off");
            return std::make_unique<RecordingAudio>();
        }
        warnOnce("audio:dummy", "no sound device (" + why + "); playing silently");
    }
    return std::make_unique<MixerAudio>(res.root());
}

void shutdownAudio() {
    if (gOpenMixer) gOpenMixer->shutdown();
}

}  // namespace plat::sdl
