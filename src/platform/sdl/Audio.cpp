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
#include <unordered_map>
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

// A one-shot whose clip the host was still decoding plays when it comes within this long of being
// asked for; later, the moment it belonged to is over.
constexpr Uint32 kWaitForClipMs = 400;

class MixerAudio : public AudioBackend {
public:
    explicit MixerAudio(std::filesystem::path root) : root_(std::move(root)) {
        Mix_AllocateChannels(kChannels);
        gOpenMixer = this;
        Uint16 format = 0;
        hostDecodes_ = Mix_QuerySpec(&rate_, &format, &channels_) != 0 && format == AUDIO_S16SYS && channels_ > 0;
        if (hostDecodes_) decodeAhead();
    }
    ~MixerAudio() override { shutdown(); }

    int play(const std::string& clip, bool loop, float volume) override {
        if (!open_ || (gPaused && !loop)) return 0;
        auto it = clips_.find(clip);
        if (it == clips_.end() && !(hostDecodes_ && submit(clip))) it = load(clip);
        if (it == clips_.end()) {
            // At the host: the voice starts when the clip comes (pumpAudio).
            const int voice = nextWaitingId();
            waiting_.emplace(voice, Waiting{clip, loop, volume, SDL_GetTicks()});
            return voice;
        }
        return start(it->second.chunk.get(), clip, loop, volume);
    }

    void stop(int voice) override {
        if (voice > kFirstWaitingId) {
            auto w = waiting_.find(voice);
            if (w == waiting_.end()) return;
            if (w->second.real) stop(w->second.real);
            waiting_.erase(w);
            return;
        }
        int ch = channelOf(voice);
        if (ch < 0) return;
        Mix_HaltChannel(ch);
        gen_[size_t(ch)] = 0;
    }

    bool isPlaying(int voice) const override {
        if (voice > kFirstWaitingId) {
            auto w = waiting_.find(voice);
            return w != waiting_.end() && !w->second.dropped && (!w->second.real || isPlaying(w->second.real));
        }
        int ch = channelOf(voice);
        return ch >= 0 && Mix_Playing(ch);
    }

    // Takes in the next clip the host finished (one a call: copying a music loop is a few ms of a
    // phone's CPU) and starts the voices that waited for it.
    void pump() {
        if (!open_ || !hostDecodes_) return;
        uint32_t id = 0;
        int frames = 0;
        while (shell::readySound(id, frames)) {
            auto at = atHost_.find(id);
            std::string clip = at == atHost_.end() ? std::string() : at->second;
            if (at != atHost_.end()) atHost_.erase(at);
            if (frames <= 0) {
                // The host could not read it: decoded here, as without the host.
                if (!clip.empty()) started(clip, load(clip));
                continue;
            }
            Clip c;
            c.pcm.resize(size_t(frames) * size_t(channels_));
            shell::copySound(id, c.pcm.data());
            if (clip.empty()) continue;  // none asked for it any more
            c.chunk.reset(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.data()), Uint32(c.pcm.size() * sizeof(int16_t))));
            if (!c.chunk) warnOnce("audio:clip:" + clip, "cannot play sound " + clip + ": " + Mix_GetError());
            started(clip, clips_.insert_or_assign(clip, std::move(c)).first);
            break;
        }
        // Voices that ended or were dropped leave no trace.
        std::erase_if(waiting_, [this](const auto& kv) {
            const Waiting& w = kv.second;
            return w.real ? !isPlaying(w.real) : w.dropped;
        });
    }

    // Lets go of every chunk and the device; later calls play nothing.
    void shutdown() {
        if (!open_) return;
        open_ = false;
        Mix_HaltChannel(-1);
        clips_.clear();
        waiting_.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (gOpenMixer == this) gOpenMixer = nullptr;
    }

private:
    // Voices on a channel are generation * kChannels + channel + 1, all below kFirstWaitingId; a
    // voice waiting for its clip has an id above it until the clip comes, and keeps it then.
    static constexpr int kFirstWaitingId = INT32_MAX / 2;
    static constexpr uint32_t kMaxGeneration = (uint32_t(kFirstWaitingId) - kChannels) / kChannels;

    // A clip ready to play. A clip the host decoded owns its samples (the chunk only points at
    // them, and goes first).
    struct Clip {
        std::vector<int16_t> pcm;
        ChunkPtr chunk;  // null: the clip could not be read (reported once, tried once)
    };
    struct Waiting {
        std::string clip;
        bool loop = false;
        float volume = 1;
        Uint32 asked = 0;
        int real = 0;          // its voice on a channel once started
        bool dropped = false;  // came too late to be heard, or could not be read
    };

    int start(Mix_Chunk* c, const std::string& clip, bool loop, float volume) {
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

    // The voices that waited for `clip`, now that it is there (or could not be had).
    void started(const std::string& clip, std::map<std::string, Clip>::iterator it) {
        const Uint32 now = SDL_GetTicks();
        for (auto& [voice, w] : waiting_) {
            if (w.clip != clip || w.real || w.dropped) continue;
            const bool late = !w.loop && (now - w.asked > kWaitForClipMs || gPaused);
            if (it != clips_.end() && !late) w.real = start(it->second.chunk.get(), clip, w.loop, w.volume);
            w.dropped = !w.real;
        }
    }

    int nextWaitingId() {
        nextWaiting_ = nextWaiting_ % (INT32_MAX - kFirstWaitingId - 1) + 1;
        return kFirstWaitingId + nextWaiting_;
    }

    // The channel of a voice that is still the latest on it, else -1.
    int channelOf(int voice) const {
        if (!open_ || voice <= 0 || voice > kFirstWaitingId) return -1;
        int ch = (voice - 1) % kChannels;
        uint32_t g = uint32_t((voice - 1) / kChannels);
        return g != 0 && gen_[size_t(ch)] == g ? ch : -1;
    }

    // Reads and decodes `clip` here, at once.
    std::map<std::string, Clip>::iterator load(const std::string& clip) {
        std::filesystem::path file = clipFile(root_, clip);
        // Read through the game's own reader, so a FIFO or a device at a clip's name is refused, not waited on.
        const FileRead bytes = readWholeFile(file);
        Clip c;
        c.chunk.reset(bytes.ok() ? Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.text.data(), int(bytes.text.size())), 1) : nullptr);
        if (!c.chunk)
            warnOnce("audio:clip:" + clip, "missing sound " + clip + " (" + file.string() + "): " +
                                               (bytes.ok() ? std::string(Mix_GetError()) : bytes.problem()));
        // A clip that failed is remembered, so it is reported and tried once.
        return clips_.insert_or_assign(clip, std::move(c)).first;
    }

    // Hands `clip` to the host's decoder unless it is there already; false when the host cannot
    // take it (it is decoded here).
    bool submit(const std::string& clip) {
        for (const auto& [id, c] : atHost_)
            if (c == clip) return true;
        const FileRead bytes = readWholeFile(clipFile(root_, clip));
        if (!bytes.ok()) return false;
        const uint32_t id = nextHostId_++;
        if (!shell::submitSound(id, bytes.text, rate_, channels_)) {
            hostDecodes_ = false;
            return false;
        }
        atHost_.emplace(id, clip);
        return true;
    }

    // Every clip of the sound folder goes to the host's decoder now, so that none is decoded when
    // it is first played.
    void decodeAhead() {
        std::error_code ec;
        std::vector<std::string> clips;
        for (std::filesystem::directory_iterator it(root_ / "sound", ec), end; !ec && it != end; it.increment(ec)) {
            const std::filesystem::path& f = it->path();
            if (f.extension() != ".ogg" && f.extension() != ".wav") continue;
            const std::string clip = "sound/" + f.stem().string();
            if (std::find(clips.begin(), clips.end(), clip) == clips.end()) clips.push_back(clip);
        }
        std::sort(clips.begin(), clips.end());
        for (const std::string& clip : clips)
            if (!submit(clip)) break;
    }

    std::filesystem::path root_;
    std::map<std::string, Clip> clips_;
    std::array<uint32_t, kChannels> gen_{};
    uint32_t generation_ = 0;
    bool open_ = true;
    // The host's decoder, where the mixer plays 16-bit samples (the only format it is given).
    bool hostDecodes_ = false;
    int rate_ = 0, channels_ = 0;
    std::unordered_map<uint32_t, std::string> atHost_;  // clips at the host, by the id they went under
    uint32_t nextHostId_ = 1;
    std::unordered_map<int, Waiting> waiting_;  // voices waiting for their clip, by the id handed out
    int nextWaiting_ = 0;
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

void pumpAudio() {
    if (gOpenMixer) gOpenMixer->pump();
}

void shutdownAudio() {
    if (gOpenMixer) gOpenMixer->shutdown();
    gPaused = false;
}

}  // namespace plat::sdl
