// Sound through SDL_mixer. Voice ids carry the channel and a generation, so an id kept after its
// clip ended never stops or reports the clip that plays on that channel next. The game's backend
// opens the device only once the window shows its first frame: looking for one can take a tenth of a
// second on a machine without sound, and the player should not wait for that to see the game.
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/FileRead.h"
#include "platform/Resources.h"
#include "platform/Sound.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlCommon.h"
#include "platform/sdl/Shell.h"

namespace plat::sdl {

namespace {

constexpr int kChannels = 16;

// A clip named without its extension is the Ogg Vorbis file where the assets carry one (the
// browser's, which are compressed for the download), else the WAVE file.
std::filesystem::path clipFile(const std::filesystem::path& root, const std::string& clip) {
    if (clip.ends_with(".wav") || clip.ends_with(".ogg")) return root / clip;
    std::filesystem::path ogg = root / (clip + ".ogg");
    std::error_code ec;
    return std::filesystem::exists(ogg, ec) ? ogg : root / (clip + ".wav");
}

struct ChunkDeleter {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

class MixerAudio;
MixerAudio* gOpenMixer = nullptr;
bool gPaused = false;  // the window is minimised

class MixerAudio : public AudioBackend {
public:
    explicit MixerAudio(std::filesystem::path root) : root_(std::move(root)) {
        Mix_AllocateChannels(kChannels);
        gOpenMixer = this;
    }
    ~MixerAudio() override { shutdown(); }

    int play(const std::string& clip, bool loop, float volume) override {
        if (!open_ || (gPaused && !loop)) return 0;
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
        if (gPaused) Mix_Pause(ch);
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
        std::filesystem::path file = clipFile(root_, clip);
        // Read through the game's own reader, so a FIFO or a device at a clip's name is refused, not waited on.
        const FileRead bytes = readWholeFile(file);
        ChunkPtr c(bytes.ok() ? Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.text.data(), int(bytes.text.size())), 1) : nullptr);
        if (!c)
            warnOnce("audio:clip:" + clip, "missing sound " + clip + " (" + file.string() + "): " +
                                               (bytes.ok() ? std::string(Mix_GetError()) : bytes.problem()));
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
    if (Mix_OpenAudio(shell::audioRate(), AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// Stands in for the real backend until the device is opened: remembers what should be sounding
// by then. Voices handed out before carry negative ids, which keep working afterwards; loops still
// meant to be playing start when the device opens, one-shots asked for before are over by then.
class DeferredAudio;
DeferredAudio* gDeferred = nullptr;

class DeferredAudio : public AudioBackend {
public:
    using Opener = std::function<std::unique_ptr<AudioBackend>()>;
    DeferredAudio(std::filesystem::path root, Opener opener) : root_(std::move(root)), opener_(std::move(opener)) {
        gDeferred = this;
    }
    ~DeferredAudio() override {
        if (gDeferred == this) gDeferred = nullptr;
    }
    DeferredAudio(const DeferredAudio&) = delete;
    DeferredAudio& operator=(const DeferredAudio&) = delete;

    int play(const std::string& clip, bool loop, float volume) override {
        if (real_) return real_->play(clip, loop, volume);
        // A clip that cannot be there never plays, now as later.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(clipFile(root_, clip), ec)) {
            warnOnce("audio:clip:" + clip, "missing sound " + clip + " (" + clipFile(root_, clip).string() + ")");
            return 0;
        }
        early_.push_back({clip, loop, volume});
        return -int(early_.size());
    }

    void stop(int voice) override {
        if (voice > 0) {
            if (real_) real_->stop(voice);
            return;
        }
        Early* e = early(voice);
        if (!e) return;
        e->on = false;
        if (real_ && e->real) real_->stop(e->real);
        e->real = 0;
    }

    bool isPlaying(int voice) const override {
        if (voice > 0) return real_ && real_->isPlaying(voice);
        const Early* e = early(voice);
        if (!e) return false;
        if (!real_) return e->on;
        return e->real && real_->isPlaying(e->real);
    }

    void open() {
        if (real_) return;
        real_ = opener_();
        for (Early& e : early_)
            if (e.on && e.loop) e.real = real_->play(e.clip, true, e.volume);
    }

private:
    struct Early {
        std::string clip;
        bool loop = false;
        float volume = 1;
        bool on = true;
        int real = 0;  // its voice on the real backend, once opened
    };
    // The early voice of id `voice` (-1 is the first), else nullptr.
    const Early* early(int voice) const {
        if (voice >= 0) return nullptr;
        const size_t k = size_t(-int64_t(voice));
        return k <= early_.size() ? &early_[k - 1] : nullptr;
    }
    Early* early(int voice) { return const_cast<Early*>(std::as_const(*this).early(voice)); }

    std::filesystem::path root_;
    Opener opener_;
    std::unique_ptr<AudioBackend> real_;
    std::vector<Early> early_;
};

std::unique_ptr<AudioBackend> openAudio(const std::filesystem::path& root) {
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
    return std::make_unique<MixerAudio>(root);
}

}  // namespace

std::unique_ptr<AudioBackend> makeAudio(Resources& res) { return openAudio(res.root()); }

std::unique_ptr<AudioBackend> makeDeferredAudio(Resources& res) {
    return std::make_unique<DeferredAudio>(res.root(), [root = res.root()] { return openAudio(root); });
}

void openDeferredAudio() {
    if (gDeferred) gDeferred->open();
}

void pauseAudio(bool paused) {
    if (gPaused == paused) return;
    gPaused = paused;
    if (!gOpenMixer) return;
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

void shutdownAudio() {
    if (gOpenMixer) gOpenMixer->shutdown();
    gPaused = false;
}

}  // namespace plat::sdl
