/*
 * Draws the engine's tree with SDL's software renderer into a surface in memory, from which a
 * frame can be saved as PNG or read pixel by pixel. The constructor builds surface, renderer and
 * tree in that order, each needing the one before. The tree is made last, so its presence is what
 * ok() tests; an earlier failure leaves only an error text. Each draw() flushes the renderer, and
 * save() and pixel() then read the surface directly.
 */
#include "platform/sdl/Offscreen.h"

#include <SDL_image.h>

#include <cmath>
#include <filesystem>

#include "platform/Engine.h"
#include "platform/sdl/SdlCommon.h"
#include "platform/sdl/TreeRenderer.h"

namespace plat::sdl {

namespace {
constexpr int kCanvasW = 720, kCanvasH = 1280;
}

struct OffscreenCanvas::Impl {
    SurfacePtr surface;
    RendererPtr renderer;
    std::unique_ptr<TreeRenderer> tree;
    bool ttf = false;
    WindowOptions opt;
    bool live = false;
    bool retained = false;
    float pixelScale = 1;
    std::string error;

    // This body runs before the members' own destructors, so the resets are spelled out to put
    // TTF_Quit after the tree is gone. The tree goes before the renderer it draws with, and the
    // renderer before the surface it writes to.
    ~Impl() {
        tree.reset();
        renderer.reset();
        surface.reset();
        if (ttf) TTF_Quit();
    }
};

OffscreenCanvas::OffscreenCanvas(const WindowOptions& opt, bool live, float pixelScale)
    : impl_(std::make_unique<Impl>()) {
    // Zero, negative and NaN scales all fail the comparison and become 1.
    impl_->pixelScale = pixelScale > 0 ? pixelScale : 1;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // A software renderer on a surface needs no subsystem, only the libraries around it.
    if (SDL_Init(0) != 0) {
        impl_->error = std::string("SDL_Init: ") + SDL_GetError();
        return;
    }
    impl_->ttf = TTF_Init() == 0;
    if (!impl_->ttf) warnOnce("ttf-init", std::string("TTF_Init failed: ") + TTF_GetError() + "; no text is drawn");
    IMG_Init(IMG_INIT_PNG);
    // Rounded to whole output pixels: a scale of 1.625 gives 1170 x 2080.
    const int ow = int(std::lround(kCanvasW * impl_->pixelScale)), oh = int(std::lround(kCanvasH * impl_->pixelScale));
    impl_->surface.reset(SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!impl_->surface) {
        impl_->error = std::string("cannot make the offscreen surface: ") + SDL_GetError();
        return;
    }
    impl_->renderer.reset(SDL_CreateSoftwareRenderer(impl_->surface.get()));
    if (!impl_->renderer) {
        impl_->error = std::string("cannot make the software renderer: ") + SDL_GetError();
        return;
    }
    SDL_RenderSetLogicalSize(impl_->renderer.get(), kCanvasW, kCanvasH);
    impl_->tree = std::make_unique<TreeRenderer>(impl_->renderer.get(), opt, live);
    impl_->opt = opt;
    impl_->live = live;
}

void OffscreenCanvas::reopen(Engine& engine, float pixelScale) {
    if (!ok()) return;
    impl_->tree.reset();
    // The new tree starts without a renderer and must be attached before the next draw(). It knows
    // nothing of the old tree's settings, so the retained mode is set again from impl_.
    impl_->tree = std::make_unique<TreeRenderer>(nullptr, impl_->opt, impl_->live);
    impl_->tree->makeOpening(engine, pixelScale);
    impl_->tree->attach(impl_->renderer.get());
    impl_->tree->setRetained(impl_->retained);
}

void OffscreenCanvas::setRetained(bool on) {
    impl_->retained = on;
    if (impl_->tree) impl_->tree->setRetained(on);
}

OffscreenCanvas::~OffscreenCanvas() = default;

bool OffscreenCanvas::ok() const { return impl_->tree != nullptr; }
const std::string& OffscreenCanvas::error() const { return impl_->error; }

void OffscreenCanvas::draw(Engine& engine, const Button* held) {
    if (!ok()) return;
    SDL_Renderer* r = impl_->renderer.get();
    // In retained mode an unchanged frame sends nothing, so clearing here would wipe the picture
    // the surface has to keep.
    if (!impl_->retained) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    }
    impl_->tree->draw(engine, impl_->pixelScale, held);
    // Drawing is batched; the surface holds the frame only after a flush.
    SDL_RenderFlush(r);
}

bool OffscreenCanvas::idle(Engine& engine, double budgetSeconds) {
    return ok() && impl_->tree->prepare(engine, impl_->pixelScale, budgetSeconds);
}

bool OffscreenCanvas::save(const std::string& file, std::string& err) {
    if (!ok()) {
        err = impl_->error;
        return false;
    }
    std::error_code ec;
    auto parent = std::filesystem::path(file).parent_path();
    // The error code is not looked at: if the folder cannot be made, writing the PNG fails and
    // reports it.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (IMG_SavePNG(impl_->surface.get(), file.c_str()) != 0) {
        err = "cannot write " + file + ": " + IMG_GetError();
        return false;
    }
    return true;
}

SDL_Renderer* OffscreenCanvas::renderer() const { return impl_->renderer.get(); }

void OffscreenCanvas::recordLabels(std::vector<LabelFit>* out) {
    if (impl_->tree) impl_->tree->recordLabels(out);
}

void OffscreenCanvas::recordDraws(std::vector<DrawCall>* out) {
    if (impl_->tree) impl_->tree->recordDraws(out);
}

uint32_t OffscreenCanvas::pixel(int x, int y) const {
    SDL_Surface* s = impl_->surface.get();
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
    // The pitch is in bytes and a pixel takes 4, so a 1170-pixel row with a pitch of 4680 puts (2,
    // 1) at index 1172.
    return static_cast<const uint32_t*>(s->pixels)[size_t(y) * size_t(s->pitch / 4) + size_t(x)];
}

}  // namespace plat::sdl
