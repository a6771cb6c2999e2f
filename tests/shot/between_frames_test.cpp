// The renderer's work between frames cut into small steps: textures filled a band of rows at a time
// and the last frame drawn into a layer ahead a band at a time, over several gaps between frames.
// Each must give the very pixels the work done at once gives.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/Widgets.h"
#include "platform/Node.h"
#include "platform/sdl/Offscreen.h"
#include "platform/sdl/RenderStats.h"
#include "platform/sdl/SdlCommon.h"
#include "platform/sdl/TextureUpload.h"
#include "platform/sdl/TreeRenderer.h"

namespace fs = std::filesystem;
using namespace plat;

namespace {

struct Target {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // The canvas after `tex` is blended over a grey background at (x, y): what a frame shows of it.
    std::vector<uint32_t> over(SDL_Texture* tex, int x, int y) {
        SDL_SetRenderDrawColor(renderer, 90, 90, 90, 255);
        SDL_RenderClear(renderer);
        int w = 0, h = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
        const SDL_Rect dst{x, y, w, h};
        SDL_RenderCopy(renderer, tex, nullptr, &dst);
        SDL_RenderFlush(renderer);
        const auto* p = static_cast<const uint32_t*>(surface->pixels);
        return std::vector<uint32_t>(p, p + size_t(surface->pitch / 4) * size_t(surface->h));
    }
};

// A surface of `format` (16 or 32 bits a pixel) whose every pixel differs from its neighbours,
// alpha included.
sdl::SurfacePtr pattern(Uint32 format, int w, int h) {
    sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Uint32 p = SDL_MapRGBA(s->format, Uint8(x * 7 + y), Uint8(y * 5), Uint8(x ^ y), Uint8(40 + (x + y) % 200));
            auto* row = static_cast<Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch);
            if (s->format->BytesPerPixel == 2) reinterpret_cast<Uint16*>(row)[x] = Uint16(p);
            else reinterpret_cast<Uint32*>(row)[x] = p;
        }
    return s;
}

}  // namespace

TEST(BetweenFrames, ATextureFilledInBandsIsTheTextureMadeAtOnce) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Target t;
    ASSERT_TRUE(t.renderer) << SDL_GetError();
    struct Case {
        const char* what;
        Uint32 format;
        int w, h;
        size_t bandBytes;
    };
    const Case cases[] = {
        {"a raster with alpha, uneven bands", SDL_PIXELFORMAT_ABGR8888, 251, 167, 5 * 251 * 4 + 3},
        {"text's format, one row a band", SDL_PIXELFORMAT_ARGB8888, 97, 31, 1},
        {"opaque, one band for it all", SDL_PIXELFORMAT_RGB888, 200, 120, size_t(1) << 24},
        {"a format taken only converted", SDL_PIXELFORMAT_RGBA5551, 64, 48, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sdl::SurfacePtr a = pattern(c.format, c.w, c.h), b = pattern(c.format, c.w, c.h);
        sdl::TexturePtr whole(SDL_CreateTextureFromSurface(t.renderer, a.get()));
        ASSERT_TRUE(whole) << SDL_GetError();
        sdl::BandedUpload up(t.renderer, std::move(b));
        int steps = 0;
        while (!up.step(c.bandBytes)) ASSERT_LT(++steps, 100000);
        sdl::TexturePtr banded = up.takeTexture();
        ASSERT_TRUE(banded) << SDL_GetError();
        Uint32 fa = 0, fb = 0;
        SDL_QueryTexture(whole.get(), &fa, nullptr, nullptr, nullptr);
        SDL_QueryTexture(banded.get(), &fb, nullptr, nullptr, nullptr);
        EXPECT_EQ(fa, fb);
        SDL_BlendMode ma{}, mb{};
        SDL_GetTextureBlendMode(whole.get(), &ma);
        SDL_GetTextureBlendMode(banded.get(), &mb);
        EXPECT_EQ(ma, mb);
        EXPECT_TRUE(t.over(whole.get(), 20, 10) == t.over(banded.get(), 20, 10));
    }
}

TEST(BetweenFrames, AOneColourTextureFilledFromAFewRowsIsTheWholeOne) {
    Target t;
    ASSERT_TRUE(t.renderer) << SDL_GetError();
    sdl::SurfacePtr full(SDL_CreateRGBSurfaceWithFormat(0, 150, 190, 32, SDL_PIXELFORMAT_RGB888));
    SDL_FillRect(full.get(), nullptr, 0x203040);
    sdl::SurfacePtr rows(SDL_CreateRGBSurfaceWithFormat(0, 150, 16, 32, SDL_PIXELFORMAT_RGB888));
    SDL_FillRect(rows.get(), nullptr, 0x203040);
    sdl::TexturePtr whole(SDL_CreateTextureFromSurface(t.renderer, full.get()));
    sdl::BandedUpload up(t.renderer, std::move(rows), 190);
    while (!up.step(150 * 4 * 7)) {
    }
    EXPECT_EQ(up.height(), 190);
    sdl::TexturePtr banded = up.takeTexture();
    ASSERT_TRUE(banded && whole);
    int h = 0;
    SDL_QueryTexture(banded.get(), nullptr, nullptr, nullptr, &h);
    EXPECT_EQ(h, 190);
    SDL_SetTextureAlphaMod(whole.get(), 100);
    SDL_SetTextureAlphaMod(banded.get(), 100);
    SDL_SetTextureBlendMode(whole.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(banded.get(), SDL_BLENDMODE_BLEND);
    EXPECT_TRUE(t.over(whole.get(), 5, 5) == t.over(banded.get(), 5, 5));
}

namespace {

void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    fs::path tmp = p;
    tmp += ".tmp" + std::to_string(getpid());
    std::ofstream(tmp, std::ios::binary) << text;
    fs::rename(tmp, p);
}

fs::path fixture() {
    const fs::path root = fs::path(QUEN_SHOT_DIR) / "between_frames_fixture";
    writeFile(root / "img/bf/back.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="72" height="128" viewBox="0 0 72 128"><defs>)"
              R"(<linearGradient id="g" x1="0" y1="0" x2="0.3" y2="1"><stop offset="0" stop-color="#208040"/>)"
              R"svg(<stop offset="1" stop-color="#a03010"/></linearGradient></defs><rect width="72" height="128" fill="url(#g)"/></svg>)svg");
    writeFile(root / "img/bf/ring.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
              R"(<circle cx="32" cy="32" r="26" fill="none" stroke="#ffffff" stroke-width="6"/></svg>)");
    // A bitmap is drawn stretched from its own pixels: a scaled copy.
    sdl::SurfacePtr grain = pattern(SDL_PIXELFORMAT_ARGB8888, 24, 24);
    fs::create_directories(root / "img/bf");
    const fs::path tmp = root / ("img/bf/grain.png.tmp" + std::to_string(getpid()));
    IMG_SavePNG(grain.get(), tmp.string().c_str());
    fs::rename(tmp, root / "img/bf/grain.png");
    writeFile(root / "img/bf/bar.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="10" viewBox="0 0 40 10">)"
              R"(<rect width="40" height="10" rx="4" fill="#3060ff" fill-opacity="0.8"/></svg>)");
    writeFile(root / "img/bf/plain.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8" viewBox="0 0 8 8">)"
              R"(<rect width="8" height="8" fill="#ffffff"/></svg>)");
    return root;
}

// A live renderer on a canvas of its own, its work between frames given budgets of our choosing.
class Live {
public:
    Live()
        : ttf_(TTF_Init() == 0),
          target_(SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(SDL_CreateSoftwareRenderer(target_)),
          tree_(std::make_unique<sdl::TreeRenderer>(renderer_, sdl::WindowOptions{}, /*live=*/true)) {}
    ~Live() {
        tree_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(target_);
        if (ttf_) TTF_Quit();
    }
    void draw() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        tree_->draw(engine(), 1.0f, nullptr);
        SDL_RenderFlush(renderer_);
    }
    // One step of the work between frames: any budget at all takes its first step.
    void step() { tree_->prepare(engine(), 1.0f, 1e-9); }
    void settle() {
        for (int i = 0; i < 400 && tree_->prepare(engine(), 1.0f, 0.05); ++i) SDL_Delay(5);
    }
    std::vector<uint32_t> pixels() const {
        std::vector<uint32_t> px;
        for (int y = 0; y < 1280; ++y)
            for (int x = 0; x < 720; ++x)
                px.push_back(static_cast<const uint32_t*>(target_->pixels)[size_t(y) * size_t(target_->pitch / 4) + size_t(x)] & 0xFFFFFF);
        return px;
    }

private:
    bool ttf_;
    SDL_Surface* target_;
    SDL_Renderer* renderer_;
    std::unique_ptr<sdl::TreeRenderer> tree_;
};

std::vector<uint32_t> fresh() {
    sdl::OffscreenCanvas canvas(sdl::WindowOptions{});
    canvas.draw(engine());
    std::vector<uint32_t> px;
    for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 720; ++x) px.push_back(canvas.pixel(x, y) & 0xFFFFFF);
    return px;
}

size_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t n = a.size() == b.size() ? 0 : 1;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

class LayerAhead : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        assets_ = std::make_unique<Resources>(fixture());
        clear();
        engine().services.resources = assets_.get();
    }
    void TearDown() override {
        clear();
        engine().services.resources = nullptr;
    }
    static void clear() {
        while (!engine().root().children().empty()) engine().root().children().front()->destroy();
        engine().resetScene();
    }
    Node* add(const std::string& name, float x, float y, float w, float h, Node* parent = nullptr) {
        Node* n = makeChild(parent ? parent : &engine().root(), name);
        n->pos = {x, y, 0};
        n->size = {w, h};
        return n;
    }
    void picture(Node* n, const std::string& path, Color c = {}) {
        auto* p = n->add<Picture>();
        p->asset = assets_->picture(path);
        p->color = c;
    }
    std::unique_ptr<Resources> assets_;
};

}  // namespace

TEST_F(LayerAhead, TheLastFrameDrawnAheadBandByBandIsWhatTheDialogsFirstFrameCopies) {
    // A screen with calls that clipping would change (a turned ring, a stretched bitmap) lying across
    // the rows where bands meet, then a dialog over it: its first frame copies the layer made ahead, and every
    // pixel is what a renderer with no history draws.
    picture(add("back", 0, 0, 720, 1280), "bf/back");
    Node* ring = add("ring", 120, 640 - 160, 150, 150);  // across the first band's edge
    picture(ring, "bf/ring", Color{255, 210, 0, 255});
    ring->rotation = 30;
    picture(add("bar", -100, 640 - 330, 333, 91), "bf/bar");
    picture(add("grain", 150, 640 - 480, 301, 97), "bf/grain");  // across the third band's edge
    Node* moving = add("moving", 0, -300, 200, 80);
    picture(moving, "bf/bar", Color{255, 80, 80, 255});
    auto* cash = add("cash", -150, -450, 300, 60)->add<Label>();
    cash->setText("现金 100");
    cash->setFontSize(32);
    Node* dialog = add("dialog", 0, 0, 0, 0);
    picture(add("dimmer", 0, 0, 720, 1280, dialog), "bf/bar", Color{0, 0, 0, 128});
    picture(add("panel", 0, 100, 500, 300, dialog), "bf/bar");
    dialog->hide();

    Live live;
    live.draw();
    live.settle();
    for (const bool changeMidway : {false, true}) {
        SCOPED_TRACE(changeMidway ? "a frame changed while the layer was being drawn" : "frames all alike");
        dialog->hide();
        live.draw();
        live.draw();
        for (int i = 0; i < 40; ++i) {
            if (changeMidway && i == 4) {
                // Two frames alike again before the next step: the bands drawn so far are of another
                // frame, one of whose textures (the old text) is gone.
                moving->pos.x += 37;
                cash->setText("现金 250");
                live.draw();
            }
            live.draw();
            live.step();
        }
        dialog->show();
        live.draw();
        EXPECT_TRUE(sdl::renderStats().backdropCopied) << "the dialog's first frame copies what is under it";
        EXPECT_EQ(differing(live.pixels(), fresh()), 0u);
    }
}

TEST_F(LayerAhead, AHiddenScreensTintOverTheCanvasIsMadeBetweenFramesAndItsFirstFrameMakesNone) {
    // A screen not shown yet lays a translucent tint of its own colour over the whole canvas. In
    // software such a fill is a copy of a flat texture the canvas's size; made by the frame that
    // opens the screen, it cost that frame more than the rest of it. Made between frames, the first
    // frame draws it as every frame after does.
    picture(add("back", 0, 0, 720, 1280), "bf/back");
    Node* screen = add("screen", 0, 0, 0, 0);
    picture(add("tint", 0, 0, 720, 1280, screen), "bf/plain", Color{40, 80, 160, 139});
    picture(add("panel", 0, 100, 500, 300, screen), "bf/bar");
    screen->hide();

    Live live;
    for (int i = 0; i < 70; ++i) {  // past two scans: one finds the tint's picture, the next its colour
        live.draw();
        live.settle();
    }
    const uint64_t before = sdl::renderStats().flatsMadeInFrames;
    screen->show();
    live.draw();
    EXPECT_EQ(sdl::renderStats().flatsMadeInFrames, before) << "the opening frame made the tint's texture";
    EXPECT_EQ(differing(live.pixels(), fresh()), 0u);
}
