#pragma once
// What the frame benchmarks of the SDL backend share: the headless game and the CPU clock
// (BenchGame.h), and the measurement of drawn frames beside a bare SDL loop that replays the very
// same drawing calls (the renderer's own log of the frame: textures, rects, blend, colour, alpha,
// effect triangles) onto the same renderer and surface. Each frame is measured right before its bare
// replay, so both see the same caches; only the ratios of the medians mean anything.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "BenchGame.h"
#include "platform/Anim.h"
#include "platform/Engine.h"
#include "platform/Widgets.h"
#include "platform/sdl/DrawLog.h"
#include "platform/sdl/Offscreen.h"
#include "platform/sdl/RenderStats.h"

namespace bench {

constexpr double kFrameGoal = 1.3;

// Everything of the shown labels that their textures are made from: which labels, their version
// (bumped by every change of look), text, pixel size and wrap width.
using LabelLook = std::tuple<const plat::Label*, uint64_t, std::string, long, long>;
inline std::vector<LabelLook> shownLabels() {
    std::vector<LabelLook> out;
    for (plat::Node* n : plat::engine().drawOrder())
        if (auto* l = n->get<plat::Label>()) {
            auto r = n->worldRect();
            out.emplace_back(l, l->version(), l->text(), std::lround(l->fontSize() * std::fabs(n->worldScale().y)),
                             l->wrap ? std::lround(std::fabs(r.x1 - r.x0)) : 0L);
        }
    return out;
}

// Animations and particle bursts playing in the shown tree.
inline int playingEffects() {
    int k = 0;
    for (plat::Node* n : plat::engine().drawOrder()) {
        if (auto* a = n->get<plat::SkeletonAnim>(); a && a->playing()) ++k;
        if (auto* b = n->get<plat::ParticleBurst>(); b && b->playing()) ++k;
    }
    return k;
}

// The bare loop: what any program drawing these calls does, clear and flush as the canvas does.
inline void replay(SDL_Renderer* r, const std::vector<plat::sdl::DrawCall>& calls) {
    using Kind = plat::sdl::DrawCall::Kind;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const auto& c : calls) {
        if (c.kind == Kind::Shape) {
            SDL_SetRenderDrawBlendMode(r, c.blend);
            SDL_RenderGeometry(r, nullptr, c.vertices.data(), int(c.vertices.size()), nullptr, 0);
        } else if (c.kind == Kind::Fill) {
            SDL_SetRenderDrawBlendMode(r, c.blend);
            SDL_SetRenderDrawColor(r, c.mod.r, c.mod.g, c.mod.b, c.mod.a);
            SDL_RenderFillRectF(r, &c.dst);
        } else {
            plat::sdl::sendCopy(r, c);
        }
    }
    SDL_RenderFlush(r);
}

inline std::vector<uint32_t> pixels(const plat::sdl::OffscreenCanvas& canvas) {
    std::vector<uint32_t> out;
    out.reserve(720 * 1280);
    for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 720; ++x) out.push_back(canvas.pixel(x, y));
    return out;
}

struct Figures {
    int frames = 0;
    double frame = 0, logic = 0, bare = 0;  // medians, us of CPU
    size_t calls = 0, shapes = 0, fills = 0;  // drawing calls a frame (most seen): effect triangles, flat rects
    int textOnUnchanged = 0, unchangedFrames = 0, pictureLoads = 0;
    int effectsMin = 0, effectsMax = 0;      // effects playing, over the measured frames
    long differingPixels = 0;                // between a drawn frame and its bare replay
};

struct Run {
    int warmup = 120, frames = 300;
    // Runs after each engine frame, before the drawing, untimed: keeps effects going.
    std::function<void()> afterLogic;
};

// Engine frames and their drawing, each right before the bare replay of the same calls.
inline Figures measure(plat::sdl::OffscreenCanvas& canvas, const Run& run = {}) {
    auto& eng = plat::engine();
    auto step = [&] {
        eng.frame(kFrame);
        if (run.afterLogic) run.afterLogic();
    };
    for (int i = 0; i < run.warmup; ++i) {
        step();
        canvas.draw(eng);
    }
    std::vector<plat::sdl::DrawCall> calls;
    canvas.recordDraws(&calls);
    std::vector<double> frame, logic, bare;
    Figures f;
    f.frames = run.frames;
    f.effectsMin = 1 << 30;
    auto before = shownLabels();
    for (int i = 0; i < run.frames; ++i) {
        const double t0 = cpuUs();
        eng.frame(kFrame);
        const double t1 = cpuUs();
        if (run.afterLogic) run.afterLogic();
        const double t2 = cpuUs();
        canvas.draw(eng);
        const double t3 = cpuUs();
        replay(canvas.renderer(), calls);
        const double t4 = cpuUs();
        logic.push_back(t1 - t0);
        frame.push_back(t1 - t0 + t3 - t2);
        bare.push_back(t4 - t3);

        const auto& stats = plat::sdl::renderStats();
        auto now = shownLabels();
        if (now == before) {
            ++f.unchangedFrames;
            if (stats.texturesRenderedThisFrame > 0) ++f.textOnUnchanged;
        }
        before = std::move(now);
        f.pictureLoads += stats.picturesLoadedThisFrame;
        const int effects = playingEffects();
        f.effectsMin = std::min(f.effectsMin, effects);
        f.effectsMax = std::max(f.effectsMax, effects);
        if (calls.size() > f.calls) {
            f.calls = calls.size();
            auto count = [&](plat::sdl::DrawCall::Kind k) {
                return size_t(std::count_if(calls.begin(), calls.end(), [k](const auto& c) { return c.kind == k; }));
            };
            f.shapes = count(plat::sdl::DrawCall::Kind::Shape);
            f.fills = count(plat::sdl::DrawCall::Kind::Fill);
        }
    }
    // The bare loop must draw the same picture, or the ratio compares unlike work.
    step();
    canvas.draw(eng);
    const auto drawn = pixels(canvas);
    replay(canvas.renderer(), calls);
    const auto replayed = pixels(canvas);
    for (size_t i = 0; i < drawn.size(); ++i) f.differingPixels += drawn[i] != replayed[i];
    canvas.recordDraws(nullptr);
    f.frame = median(frame);
    f.logic = median(logic);
    f.bare = median(bare);
    return f;
}

inline void report(const char* what, const Figures& f, bool goal = true) {
    const double ratio = f.frame / f.bare;
    std::printf("%s: %zu drawing calls a frame (%zu effect shapes, %zu flat fills), %d frames measured\n", what,
                f.calls, f.shapes, f.fills, f.frames);
    std::printf("  engine frame + draw  median %8.1f us cpu  (engine frame alone %.1f us)\n", f.frame, f.logic);
    std::printf("  bare SDL replay      median %8.1f us cpu\n", f.bare);
    if (goal)
        std::printf("  ratio / bare          %7.3f   goal: <= %.1f -> %s\n", ratio, kFrameGoal,
                    ratio <= kFrameGoal ? "met" : "MISSED");
    else
        std::printf("  ratio / bare          %7.3f\n", ratio);
    std::printf("  text renders on unchanged frames: %d of %d (goal 0)\n", f.textOnUnchanged, f.unchangedFrames);
    std::printf("  pixels that differ between a drawn frame and its bare replay: %ld\n", f.differingPixels);
    if (f.effectsMax) std::printf("  effects playing: %d to %d a frame\n", f.effectsMin, f.effectsMax);
    if (f.pictureLoads) std::printf("  picture loads while measured: %d\n", f.pictureLoads);
}

}  // namespace bench
