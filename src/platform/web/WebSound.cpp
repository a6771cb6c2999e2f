// Sound clips decoded by the browser: the page's audio context decodes a clip's file away from the
// page's main thread and resamples it to the rate the context plays at, which is the mixer's. The
// main thread only turns the decoded floats into the mixer's 16-bit samples once, in a task of its
// own when the decoder is done, and later copies them into the wasm heap. Without the context
// (a page that has no sound, or a browser that lacks the decoder) submitSound says no and the mixer
// decodes the clip itself, as before.
#include <emscripten.h>

#include "platform/sdl/Shell.h"

namespace {

// clang-format off
EM_JS(int, quen_sound_submit, (unsigned id, const char* bytes, int len, int rate, int channels), {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (!ctx || typeof ctx.decodeAudioData !== 'function' || ctx.sampleRate !== rate || channels < 1) return 0;
    const S = Module.quenSounds || (Module.quenSounds = { done: [] });
    const data = HEAPU8.slice(bytes, bytes + len).buffer;
    const failed = () => S.done.push({ id: id, pcm: null, frames: 0 });
    const decoded = (buf) => {
        try {
            if (buf.sampleRate !== rate) { failed(); return; }
            const frames = buf.length, have = buf.numberOfChannels;
            const src = [];
            for (let c = 0; c < channels; ++c) src.push(buf.getChannelData(Math.min(c, have - 1)));
            const pcm = new Int16Array(frames * channels);
            for (let c = 0; c < channels; ++c) {
                const from = src[c];
                for (let i = 0, j = c; i < frames; ++i, j += channels) {
                    const v = from[i];
                    pcm[j] = v >= 1 ? 32767 : v <= -1 ? -32768 : v < 0 ? v * 32768 : v * 32767;
                }
            }
            S.done.push({ id: id, pcm: pcm, frames: frames });
        } catch (e) { failed(); }
    };
    try {
        const p = ctx.decodeAudioData(data, decoded, failed);
        if (p && typeof p.catch === 'function') p.catch(() => {});
    } catch (e) { return 0; }
    return 1;
});

EM_JS(int, quen_sound_ready, (unsigned* id, int* frames), {
    const S = Module.quenSounds;
    if (!S || S.done.length === 0) return 0;
    const d = S.done[0];
    HEAPU32[id >> 2] = d.id;
    HEAP32[frames >> 2] = d.pcm ? d.frames : 0;
    if (!d.pcm) S.done.shift();
    return 1;
});

EM_JS(void, quen_sound_copy, (unsigned id, short* samples), {
    const S = Module.quenSounds;
    const i = S ? S.done.findIndex((d) => d.id === id) : -1;
    if (i < 0) return;
    const d = S.done.splice(i, 1)[0];
    if (d.pcm && samples) HEAP16.set(d.pcm, samples >> 1);
});
// clang-format on

}  // namespace

namespace plat::sdl::shell {

bool submitSound(uint32_t id, const std::string& bytes, int rate, int channels) {
    return quen_sound_submit(id, bytes.data(), int(bytes.size()), rate, channels) != 0;
}

bool readySound(uint32_t& id, int& frames) {
    unsigned i = 0;
    int n = 0;
    if (!quen_sound_ready(&i, &n)) return false;
    id = i;
    frames = n;
    return true;
}

void copySound(uint32_t id, int16_t* samples) { quen_sound_copy(id, samples); }

}  // namespace plat::sdl::shell
