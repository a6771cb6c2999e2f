// CPU per frame of the cover, the first screen of every start, with its pulsing glow: the engine's
// frame and the drawing of it with the software renderer, beside a bare SDL loop that blits the very
// same texture copies (the renderer's own log of the frame: textures, rects, blend, colour, alpha)
// onto the same renderer and surface. Measured twice: under the consent screen, as a new player
// sees it, and alone, once consent is given. Each frame is measured right before its bare replay,
// so both see the same caches; only the ratios of the medians mean anything.
// Also counts the frames that rendered a text texture although no shown label changed.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Anim.h"
#include "platform/Engine.h"
#include "platform/Host.h"
#include "platform/PrefStore.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Template.h"
#include "platform/Widgets.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/headless/ScriptedHost.h"
#include "platform/sdl/DrawLog.h"
#include "platform/sdl/Offscreen.h"
#include "platform/sdl/RenderStats.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kWarmup = 120, kFrames = 300;
constexpr double kGoal = 1.3;

double cpuUs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool press(const std::string& handler, int arg = -1) {
    auto& e = plat::engine();
    for (plat::Node* n : e.drawOrder())
        if (auto* b = n->get<plat::Button>();
            b && b->handlerName == handler && (arg < 0 || b->arg == arg) && b->pressable && !e.isBlocked(b)) {
            b->press();
            return true;
        }
    std::fprintf(stderr, "no button for %s\n", handler.c_str());
    return false;
}

// Everything of the shown labels that their textures are made from: which labels, their version
// (bumped by every change of look), text, pixel size and wrap width.
using LabelLook = std::tuple<const plat::Label*, uint64_t, std::string, long, long>;
std::vector<LabelLook> shownLabels() {
    std::vector<LabelLook> out;
    for (plat::Node* n : plat::engine().drawOrder())
        if (auto* l = n->get<plat::Label>()) {
            auto r = n->worldRect();
            out.emplace_back(l, l->version(), l->text(), std::lround(l->fontSize() * std::fabs(n->worldScale().y)),
                             l->wrap ? std::lround(std::fabs(r.x1 - r.x0)) : 0L);
        }
    return out;
}

// Effects drawn as shapes, not textures: the bare loop would leave them out.
int playingEffects() {
    int k = 0;
    for (plat::Node* n : plat::engine().drawOrder()) {
        if (auto* a = n->get<plat::SkeletonAnim>(); a && a->playing()) ++k;
        if (auto* b = n->get<plat::ParticleBurst>(); b && b->playing()) ++k;
    }
    return k;
}

// The bare loop: what any program drawing these copies does, clear and flush as the canvas does.
void replay(SDL_Renderer* r, const std::vector<plat::sdl::TextureCopy>& copies) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const auto& c : copies) {
        SDL_SetTextureBlendMode(c.texture, c.blend);
        SDL_SetTextureColorMod(c.texture, c.mod.r, c.mod.g, c.mod.b);
        SDL_SetTextureAlphaMod(c.texture, c.mod.a);
        const SDL_Rect* src = c.src.w > 0 ? &c.src : nullptr;
        if (c.angle == 0 && c.flip == SDL_FLIP_NONE) SDL_RenderCopyF(r, c.texture, src, &c.dst);
        else SDL_RenderCopyExF(r, c.texture, src, &c.dst, c.angle, c.hasCentre ? &c.centre : nullptr, c.flip);
    }
    SDL_RenderFlush(r);
}

struct Figures {
    double frame = 0, logic = 0, bare = 0;
    size_t copies = 0;
    int textOnUnchanged = 0, unchangedFrames = 0, pictureLoads = 0, effects = 0;
    long differingPixels = 0;  // between a drawn frame and its bare replay
};

std::vector<uint32_t> pixels(const plat::sdl::OffscreenCanvas& canvas) {
    std::vector<uint32_t> out;
    out.reserve(720 * 1280);
    for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 720; ++x) out.push_back(canvas.pixel(x, y));
    return out;
}

Figures measure(plat::sdl::OffscreenCanvas& canvas) {
    auto& eng = plat::engine();
    for (int i = 0; i < kWarmup; ++i) {
        eng.frame(kFrame);
        canvas.draw(eng);
    }
    std::vector<plat::sdl::TextureCopy> copies;
    canvas.recordCopies(&copies);
    std::vector<double> frame, logic, bare;
    Figures f;
    auto before = shownLabels();
    for (int i = 0; i < kFrames; ++i) {
        const double t0 = cpuUs();
        eng.frame(kFrame);
        const double t1 = cpuUs();
        canvas.draw(eng);
        const double t2 = cpuUs();
        replay(canvas.renderer(), copies);
        const double t3 = cpuUs();
        frame.push_back(t2 - t0);
        logic.push_back(t1 - t0);
        bare.push_back(t3 - t2);

        const auto& stats = plat::sdl::renderStats();
        auto now = shownLabels();
        if (now == before) {
            ++f.unchangedFrames;
            if (stats.texturesRenderedThisFrame > 0) ++f.textOnUnchanged;
        }
        before = std::move(now);
        f.pictureLoads += stats.picturesLoadedThisFrame;
        f.effects = std::max(f.effects, playingEffects());
        f.copies = std::max(f.copies, copies.size());
    }
    // The bare loop must draw the same picture, or the ratio compares unlike work.
    canvas.draw(eng);
    const auto drawn = pixels(canvas);
    replay(canvas.renderer(), copies);
    const auto replayed = pixels(canvas);
    for (size_t i = 0; i < drawn.size(); ++i) f.differingPixels += drawn[i] != replayed[i];
    canvas.recordCopies(nullptr);
    f.frame = median(frame);
    f.logic = median(logic);
    f.bare = median(bare);
    return f;
}

void report(const char* what, const Figures& f) {
    const double ratio = f.frame / f.bare;
    std::printf("%s: %zu texture copies a frame, %d frames measured\n", what, f.copies, kFrames);
    std::printf("  engine frame + draw  median %8.1f us cpu  (engine frame alone %.1f us)\n", f.frame, f.logic);
    std::printf("  bare SDL blits       median %8.1f us cpu\n", f.bare);
    std::printf("  ratio / bare          %7.3f   goal: <= %.1f -> %s\n", ratio, kGoal,
                ratio <= kGoal ? "met" : "MISSED");
    std::printf("  text renders on unchanged frames: %d of %d (goal 0)\n", f.textOnUnchanged, f.unchangedFrames);
    std::printf("  pixels that differ between a drawn frame and its bare replay: %ld\n", f.differingPixels);
    if (f.pictureLoads) std::printf("  picture loads while measured: %d\n", f.pictureLoads);
    if (f.effects) std::printf("  note: %d effects drawn as shapes are not in the bare loop\n", f.effects);
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("quen_bench_cover_" + std::to_string(::getpid()));
    fs::remove_all(dir);

    plat::Resources res(QUEN_ASSETS_DIR);
    auto prefs = std::make_unique<plat::PrefStore>(dir);
    plat::Random random(7);
    plat::RecordingAudio audio;
    plat::ScriptedHost host(plat::AdsMode::Manual);
    auto& eng = plat::engine();
    auto& sv = eng.services;
    sv.prefs = prefs.get();
    sv.random = &random;
    sv.resources = &res;
    sv.audio = &audio;
    sv.host = &host;
    sv.today = plat::LocalDate{2026, 12, 23};
    sv.quit = [] {};
    sv.log = [](const std::string&) {};

    plat::loadScene(res, "screens/scene");
    eng.frame(kFrame);
    plat::sdl::OffscreenCanvas canvas(plat::sdl::WindowOptions{});
    if (!canvas.ok()) {
        std::fprintf(stderr, "no offscreen canvas: %s\n", canvas.error().c_str());
        return 1;
    }
    const Figures consent = measure(canvas);
    if (!press("UI_Logo.btnPress", 1)) return 1;
    const Figures cover = measure(canvas);

    std::printf("cover frames, software renderer 720 x 1280, cpu time per frame (CLOCK_PROCESS_CPUTIME_ID)\n");
    report("cover under the consent screen (new player)", consent);
    report("cover alone (consent given)", cover);

    eng.resetScene();
    sv = plat::Services{};
    res.clearPrefabs();
    prefs.reset();
    fs::remove_all(dir);
    return 0;
}
