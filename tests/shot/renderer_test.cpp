// The SDL tree renderer, drawn offscreen: pictures, labels with colour tags and wrapping, emoji,
// effects, and the text cache. Fixture art is generated here, so the checks do not depend on the
// look of the game's own kit.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/Anim.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/ScrollView.h"
#include "platform/Sound.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/Widgets.h"
#include "platform/sdl/RenderStats.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlCommon.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/TextLayout.h"
#include "platform/sdl/TextRender.h"
#include "platform/sdl/Offscreen.h"
#include "platform/sdl/TreeRenderer.h"
#include "ShotSupport.h"

namespace fs = std::filesystem;
using namespace plat;
using plat::sdl::Shooter;

namespace {

// ---------------------------------------------------------------- images

using namespace quen_shot;

bool isBlack(uint32_t p) { return red(p) < 8 && green(p) < 8 && blue(p) < 8; }
bool isInk(uint32_t p) { return !isBlack(p); }
// Clearly coloured, not grey: emoji and tinted text.
bool isSaturated(uint32_t p) {
    int mx = std::max({red(p), green(p), blue(p)}), mn = std::min({red(p), green(p), blue(p)});
    return mx > 80 && mx - mn > 60;
}

// ---------------------------------------------------------------- fixture art

// Fixture files are written aside and renamed into place: test processes run side by side and
// must never read a half-written file.
template <class Write>
void writeAtomically(const fs::path& p, Write&& write) {
    fs::create_directories(p.parent_path());
    fs::path tmp = p;
    tmp += ".tmp" + std::to_string(getpid());
    write(tmp);
    fs::rename(tmp, p);
}

void writeFile(const fs::path& p, const std::string& text) {
    writeAtomically(p, [&](const fs::path& f) { std::ofstream(f, std::ios::binary) << text; });
}

void writeSolidPng(const fs::path& p, int w, int h, uint32_t argb) {
    writeAtomically(p, [&](const fs::path& f) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, argb);
        IMG_SavePNG(s, f.string().c_str());
        SDL_FreeSurface(s);
    });
}

// Mono 16-bit PCM of `samples` zero samples at 22050 Hz.
void writeSilentWav(const fs::path& p, uint32_t samples) {
    writeAtomically(p, [&](const fs::path& f) {
        std::ofstream out(f, std::ios::binary);
        auto u32 = [&](uint32_t v) { out.put(char(v)).put(char(v >> 8)).put(char(v >> 16)).put(char(v >> 24)); };
        auto u16 = [&](uint16_t v) { out.put(char(v)).put(char(v >> 8)); };
        out << "RIFF";
        u32(36 + samples * 2);
        out << "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(22050);
        u32(22050 * 2);
        u16(2);
        u16(16);
        out << "data";
        u32(samples * 2);
        for (uint32_t i = 0; i < samples; ++i) u16(0);
    });
}

fs::path fixtureAssets() {
    fs::path root = fs::path(QUEN_SHOT_DIR) / "renderer_fixture";
    writeSolidPng(root / "img/ui/block.png", 64, 64, 0xFFFFFFFF);
    writeSilentWav(root / "sound/tone.wav", 22050);
    writeSolidPng(root / "img/ui/block_down.png", 64, 64, 0xFFFF0000);
    // Wider than tall, so a stretch to another shape shows whether the art fills its node.
    writeFile(root / "img/ui/wide.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 100 50">)"
              R"(<rect x="0" y="0" width="100" height="50" fill="#3060ff"/></svg>)");
    writeFile(root / "img/ui/wide_plain.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width='100' height='50'>)"
              R"(<rect x="0" y="0" width="100" height="50" fill="#3060ff"/></svg>)");
    writeFile(root / "img/ui/ring.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
              R"(<circle cx="32" cy="32" r="26" fill="none" stroke="#ffffff" stroke-width="6"/></svg>)");
    writeFile(root / "img/ui/spark.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">)"
              R"(<circle cx="16" cy="16" r="14" fill="#ffffff"/></svg>)");
    // Tall enough to be rasterised in bands on a first frame: a gradient crossed by white bars, two
    // of them across the seams of three bands, with edges inside pixels.
    writeFile(root / "img/ui/tall.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="100" viewBox="0 0 60 100"><defs>)"
              R"(<linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="100">)"
              R"(<stop offset="0%" stop-color="#ff0000"/><stop offset="100%" stop-color="#0000ff"/></linearGradient></defs>)"
              R"svg(<rect width="60" height="100" fill="url(#g)"/><path d="M0 3.3 H60 V7.7 H0 Z M0 33.1 H60 V33.6 H0 Z )svg"
              R"svg(M0 66.4 H60 V66.9 H0 Z M0 90 H60 V95 H0 Z" fill="#ffffff"/></svg>)svg");
    return root;
}

class RendererShot : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
        assets_ = std::make_unique<Resources>(fixtureAssets());
        shooter_ = std::make_unique<Shooter>(sdl::WindowOptions{});
    }
    static void TearDownTestSuite() {
        shooter_.reset();
        assets_.reset();
    }
    void SetUp() override { freshScene(); }
    void TearDown() override {
        clearScene();
        engine().services.resources = nullptr;
    }
    static void clearScene() {
        // Children are destroyed one by one: destroying takes a node out of its parent's list.
        while (!engine().root().children().empty()) engine().root().children().front()->destroy();
        engine().resetScene();
    }
    void freshScene() {
        clearScene();
        engine().services.resources = assets_.get();
    }

    Node* add(const std::string& name, float x, float y, float w, float h, Node* parent = nullptr) {
        Node* n = makeChild(parent ? parent : &engine().root(), name);
        n->pos = {x, y, 0};
        n->size = {w, h};
        return n;
    }
    Picture* picture(Node* n, const std::string& path, Color c = {}) {
        auto* p = n->add<Picture>();
        p->asset = path.rfind("emoji:", 0) == 0 ? PictureAsset{path, {128, 128}} : assets_->picture(path);
        p->color = c;
        return p;
    }
    Label* label(Node* n, const std::string& text, int size = 32) {
        auto* l = n->add<Label>();
        l->setText(text);
        l->setFontSize(size);
        return l;
    }
    Image shoot(const std::string& name) {
        return shootInto(*shooter_, (fs::path(QUEN_SHOT_DIR) / ("renderer_" + name + ".png")).string());
    }

    static std::unique_ptr<Resources> assets_;
    static std::unique_ptr<Shooter> shooter_;
};
std::unique_ptr<Resources> RendererShot::assets_;
std::unique_ptr<Shooter> RendererShot::shooter_;

// ---------------------------------------------------------------- whole scene

TEST_F(RendererShot, SceneWithPanelTextAndEmojiDrawsAllOfThem) {
    Node* panel = add("panel", 0, 200, 600, 300);
    picture(panel, "ui/block", Color{40, 60, 120, 255});
    Node* title = add("title", 0, 300, 560, 60);
    Label* t = label(title, "本月<color=#FF3030FF>升职</color>名单", 40);
    t->outline = Color{0, 0, 0, 128};
    Node* body = add("body", 0, 150, 300, 160);
    Label* b = label(body, "实习生小王连续加班三个月，终于拿到了转正合同和一笔现金奖励。", 28);
    b->wrap = true;
    Node* icon = add("icon", 0, -250, 128, 128);
    picture(icon, "emoji:💰");

    Image img = shoot("scene");
    ASSERT_EQ(img.w, 720);
    ASSERT_EQ(img.h, 1280);
    EXPECT_GT(lumaVariance(img), 100.0) << "the shot is blank";

    // The title has white ink and the tagged span is red.
    Area titleArea = canvasArea(0, 300, 560, 60);
    EXPECT_GT(countIn(img, titleArea, [](uint32_t p) { return red(p) > 200 && green(p) > 200 && blue(p) > 200; }), 200);
    EXPECT_GT(countIn(img, titleArea, [](uint32_t p) { return red(p) > 180 && green(p) < 110 && blue(p) < 110; }), 100);

    // The wrapped body spreads over several lines and stays inside its node's width.
    int top = img.h, bottom = 0;
    Area wide = canvasArea(0, 150, 700, 300);
    auto bodyInk = [](uint32_t p) { return red(p) > 200 && green(p) > 200 && blue(p) > 200; };
    for (int y = wide.y0; y < wide.y1; ++y)
        for (int x = wide.x0; x < wide.x1; ++x)
            if (bodyInk(img.at(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                EXPECT_GE(x, 360 - 150 - 2);
                EXPECT_LE(x, 360 + 150 + 2);
            }
    EXPECT_GT(bottom - top, 3 * 28) << "wrapped text should take at least four lines";

    // The emoji is in colour.
    EXPECT_GT(countIn(img, canvasArea(0, -250, 128, 128), isSaturated), 1000);
}

TEST_F(RendererShot, EmojiInsideTextAreDrawnInColour) {
    Node* n = add("chat", 0, 0, 600, 80);
    label(n, "老板说今晚加班😂👍", 40);
    Image img = shoot("text_emoji");
    // The Chinese is white; the two emoji at the right end are in colour.
    Area all = canvasArea(0, 0, 600, 80);
    EXPECT_GT(countIn(img, all, [](uint32_t p) { return red(p) > 220 && green(p) > 220 && blue(p) > 220; }), 300);
    int left = 0, right = 0;
    for (int y = all.y0; y < all.y1; ++y)
        for (int x = all.x0; x < all.x1; ++x)
            if (isSaturated(img.at(x, y))) (x < 360 ? left : right)++;
    EXPECT_EQ(left, 0);
    EXPECT_GT(right, 600);
}

TEST_F(RendererShot, UnchangedLabelsAreNotRenderedAgain) {
    Node* a = add("a", 0, 100, 500, 60);
    Label* la = label(a, "现金 <color=#FFE08AFF>12万</color>");
    Node* b = add("b", 0, 0, 300, 200);
    Label* lb = label(b, "签下这份合同，你的团队就能搬进新的办公室。");
    lb->wrap = true;

    shoot("cache_first");
    EXPECT_EQ(sdl::renderStats().texturesRenderedThisFrame, 2);
    uint64_t total = sdl::renderStats().totalTextRenders;

    shoot("cache_second");
    EXPECT_EQ(sdl::renderStats().texturesRenderedThisFrame, 0);
    EXPECT_EQ(sdl::renderStats().totalTextRenders, total);

    // A move or a fade is not a change of what the text looks like.
    a->pos.y = 200;
    a->add<OpacityGroup>()->alpha = 0.5f;
    shoot("cache_moved");
    EXPECT_EQ(sdl::renderStats().texturesRenderedThisFrame, 0);

    // Each of these is, and renders exactly that one label again.
    la->setText("现金 13万");
    shoot("cache_text");
    EXPECT_EQ(sdl::renderStats().texturesRenderedThisFrame, 1);
    lb->setColor(Color{255, 0, 0, 255});
    shoot("cache_colour");
    EXPECT_EQ(sdl::renderStats().texturesRenderedThisFrame, 1);
    b->size.x = 200;  // a new wrap width
    shoot("cache_wrap");
    EXPECT_EQ(sdl::renderStats().texturesRenderedThisFrame, 1);
    a->scale = {2, 2};  // a new pixel size
    shoot("cache_scale");
    EXPECT_EQ(sdl::renderStats().texturesRenderedThisFrame, 1);
}

TEST_F(RendererShot, TheGamesOwnKitDrawsThroughTheSameRenderer) {
    Resources kit(QUEN_ASSETS_DIR);
    for (const char* art : {"ui/bg_main", "ui/panel", "ui/btn_green", "ui/bar_bg", "ui/bar_fill", "ui/ring", "ui/spark"})
        if (kit.pictureFile(art).empty()) GTEST_SKIP() << art << " is not drawn yet";
    engine().services.resources = &kit;
    auto pic = [&](Node* n, const char* art) {
        auto* p = n->add<Picture>();
        p->asset = kit.picture(art);
        return p;
    };
    pic(add("bg", 0, 0, 720, 1280), "ui/bg_main");
    pic(add("panel", 0, 100, 600, 700), "ui/panel");
    Node* btn = add("btn", 0, -150, 240, 88);
    pic(btn, "ui/btn_green");
    Label* l = label(btn, "立即升职", 30);
    l->bold = true;
    l->outline = Color{0, 0, 0, 96};
    Node* bar = add("bar", 0, 250, 400, 28);
    pic(bar, "ui/bar_bg");
    pic(add("fill", 0, 0, 400, 28, bar), "ui/bar_fill")->fillAmount = 0.6f;
    auto* anim = add("fx", 0, -400, 300, 300)->add<SkeletonAnim>();
    anim->play("levelup");
    anim->update(anim->duration * 0.35f);

    Image img = shoot("kit");
    engine().services.resources = assets_.get();
    EXPECT_GT(lumaVariance(img), 100.0);
    // The button's label is white ink on green.
    EXPECT_GT(countIn(img, canvasArea(0, -150, 200, 60), [](uint32_t p) { return red(p) > 230 && green(p) > 230 && blue(p) > 230; }), 100);
    // The bar's right 40% shows the empty track, not the fill.
    uint32_t filled = img.at(360 - 100, 640 - 250), empty = img.at(360 + 150, 640 - 250);
    EXPECT_NE(filled, empty);
}

TEST_F(RendererShot, OnScreenAPoppingLabelIsScaledUntilItHoldsStill) {
    Node* n = add("pop", 0, 0, 400, 80);
    label(n, "恭喜升职");
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(r) << SDL_GetError();
    {
        sdl::TreeRenderer live(r, sdl::WindowOptions{}, /*live=*/true);
        uint64_t before = sdl::renderStats().totalTextRenders;
        for (int f = 1; f <= 15; ++f) {
            n->scale = {f / 15.0f, f / 15.0f};
            live.draw(engine(), 1.0f, nullptr);
        }
        EXPECT_LE(sdl::renderStats().totalTextRenders - before, 3u);
        live.draw(engine(), 1.0f, nullptr);
        EXPECT_EQ(sdl::renderStats().texturesRenderedThisFrame, 0) << "a frame that holds still still draws it scaled";
        before = sdl::renderStats().totalTextRenders;
        live.prepare(engine(), 1.0f, 1.0);
        EXPECT_EQ(sdl::renderStats().totalTextRenders - before, 1u) << "the final size is rendered sharp between frames";
        live.draw(engine(), 1.0f, nullptr);
        EXPECT_EQ(sdl::renderStats().texturesRenderedThisFrame, 0);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

// A live renderer on a canvas of its own, for the contracts of frames that follow each other.
class LiveCanvas {
public:
    LiveCanvas()
        : target_(SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(SDL_CreateSoftwareRenderer(target_)),
          tree_(std::make_unique<sdl::TreeRenderer>(renderer_, sdl::WindowOptions{}, /*live=*/true)) {}
    ~LiveCanvas() {
        tree_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(target_);
    }
    void draw() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        tree_->draw(engine(), 1.0f, nullptr);
        SDL_RenderFlush(renderer_);
    }
    uint32_t at(int x, int y) const { return static_cast<const uint32_t*>(target_->pixels)[size_t(y) * size_t(target_->pitch / 4) + size_t(x)]; }
    // Whether the frames so far left anything to make between frames (nothing is made now).
    bool leftWork() { return tree_->prepare(engine(), 1.0f, 0.0); }
    // Work between frames until nothing is left (the raster thread may still be busy).
    void settle() {
        for (int i = 0; i < 400 && tree_->prepare(engine(), 1.0f, 0.05); ++i) SDL_Delay(5);
    }

private:
    SDL_Surface* target_;
    SDL_Renderer* renderer_;
    std::unique_ptr<sdl::TreeRenderer> tree_;
};

TEST_F(RendererShot, OnScreenTheFirstFrameRasterisesLargePicturesInBandsThatMeetWithoutASeam) {
    // A 600 x 1000 gradient with white bars: cut into bands, every row must match the picture
    // rasterised whole, seams included.
    Node* n = add("tall", 0, 0, 600, 1000);
    picture(n, "ui/tall");
    LiveCanvas live;
    live.draw();
    EXPECT_GE(sdl::renderStats().picturesLoadedThisFrame, 1);
    Image whole = shoot("bands");
    int differing = 0;
    for (int y = 140; y < 1140; ++y)
        for (int x = 60; x < 660; x += 3) {
            const uint32_t a = live.at(x, y), b = whole.at(x, y);
            differing += std::abs(red(a) - red(b)) > 2 || std::abs(green(a) - green(b)) > 2 || std::abs(blue(a) - blue(b)) > 2;
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(RendererShot, OnScreenAHiddenScreenIsMadeAheadAndKeptSoItsOpeningMakesNothing) {
    Node* shown = add("shown", 0, 300, 200, 100);
    picture(shown, "ui/wide");
    Node* screen = add("screen", 0, 0, 600, 400);
    picture(screen, "ui/wide", Color{255, 255, 255, 255});
    label(add("title", 0, 100, 400, 60, screen), "合同奖励");
    picture(add("icon", 0, -60, 120, 120, screen), "emoji:💰");
    auto* effect = add("effect", 0, 0, 300, 300, screen)->add<SkeletonAnim>();
    effect->effect = "flash";
    screen->hide();
    LiveCanvas live;
    live.draw();  // the first frame makes what it shows
    live.settle();
    screen->show();
    effect->play("flash", 1);
    for (int f = 0; f < 40; ++f) {
        engine().frame(1.0f / 60);
        live.draw();
        EXPECT_EQ(sdl::renderStats().picturesLoadedThisFrame, 0) << "frame " << f << ": its pictures were rasterised ahead";
        EXPECT_EQ(sdl::renderStats().texturesRenderedThisFrame, 0) << "its label was rendered ahead";
        EXPECT_FALSE(live.leftWork()) << "frame " << f << " found art missing (the effect's sprites at every size)";
    }

    // Long unused, it is still there: pictures are kept for the session.
    screen->hide();
    for (int i = 0; i < 700; ++i) live.draw();
    screen->show();
    live.draw();
    EXPECT_EQ(sdl::renderStats().picturesLoadedThisFrame, 0);
}

TEST_F(RendererShot, OnScreenAPictureNeverRasterisedIsLeftToTheWorkBetweenFrames) {
    Node* a = add("a", 0, 0, 300, 150);
    picture(a, "ui/wide");
    LiveCanvas live;
    live.draw();
    Node* b = add("b", 0, 300, 200, 200);
    picture(b, "ui/ring");
    live.draw();
    EXPECT_EQ(sdl::renderStats().picturesLoadedThisFrame, 0) << "a later frame rasterises no SVG itself";
    live.settle();
    live.draw();
    EXPECT_EQ(sdl::renderStats().picturesLoadedThisFrame, 0);
    // Another size of a picture it has is drawn scaled at once, and made exact between frames.
    a->size = {360, 180};
    live.draw();
    EXPECT_EQ(sdl::renderStats().picturesLoadedThisFrame, 0);
    const uint64_t loads = sdl::renderStats().totalPictureLoads;
    live.settle();
    EXPECT_EQ(sdl::renderStats().totalPictureLoads - loads, 1u) << "the exact size, made between frames";
}

TEST_F(RendererShot, RowsOfAScrollViewOutOfReachAreNotWalked) {
    // A 300-tall viewport over a column of 500 rows 100 apart: about five rows show.
    Node* list = add("list", 0, 0, 600, 300);
    Node* column = add("column", 0, 150, 600, 50000, list);
    column->pivot = {0.5f, 1};
    list->add<ScrollView>()->content = column;
    for (int i = 0; i < 500; ++i) {
        Node* row = add("row" + std::to_string(i), 0, -50 - 100.0f * float(i), 560, 90, column);
        picture(row, "ui/block", Color{0, 200, 0, 255});
        label(add("name", 0, 0, 400, 40, row), "实习生");
    }
    Image img = shoot("scroll_cull");
    EXPECT_LT(sdl::renderStats().nodesDrawnThisFrame, 40) << "only rows within reach of the viewport";
    EXPECT_GT(countIn(img, canvasRect(-280, 110, 280, 140), [](uint32_t p) { return green(p) > 150 && red(p) < 40; }),
              500 * 25);
}

TEST_F(RendererShot, TextOfManySizesInTurnIsDrawnAsEachSizeAlone) {
    // The font cache keeps a few fonts of each kind open and hands the one used longest ago to a
    // size it does not hold: text asked for in turn at more sizes than it keeps, filled and
    // outlined, must come out as a cache that never saw another size draws it.
    sdl::FontCache shared(sdl::WindowOptions{});
    std::vector<sdl::TextStyle> styles;
    for (int px : {18, 22, 26, 30, 34, 40})
        for (bool outlined : {false, true}) {
            sdl::TextStyle st;
            st.px = px;
            st.outline = outlined ? Color{0, 0, 0, 128} : Color{0, 0, 0, 0};
            styles.push_back(st);
        }
    const std::string text = "攻击: 43.9 【地摊货】";
    for (int round = 0; round < 2; ++round)
        for (const auto& st : styles) {
            SCOPED_TRACE(std::to_string(st.px) + (st.outline.a ? " outlined" : "") + " round " + std::to_string(round));
            sdl::TextImage got = sdl::renderText(shared, text, st);
            sdl::FontCache alone(sdl::WindowOptions{});
            sdl::TextImage want = sdl::renderText(alone, text, st);
            ASSERT_TRUE(got.surface && want.surface);
            ASSERT_EQ(got.surface->w, want.surface->w);
            ASSERT_EQ(got.surface->h, want.surface->h);
            EXPECT_EQ(got.pad, want.pad);
            EXPECT_EQ(std::memcmp(got.surface->pixels, want.surface->pixels, size_t(got.surface->pitch) * got.surface->h), 0);
        }
}

// ---------------------------------------------------------------- pictures

TEST_F(RendererShot, FillAmountCropsFromTheLeft) {
    Node* bar = add("bar", 0, 0, 400, 40);
    picture(bar, "ui/block", Color{0, 255, 0, 255})->fillAmount = 0.3f;
    Image img = shoot("fill");
    // Left edge of the bar at x = 160; 30% of 400 is 120, so green up to x = 280.
    EXPECT_TRUE(green(img.at(170, 640)) > 200 && red(img.at(170, 640)) < 40);
    EXPECT_TRUE(green(img.at(270, 640)) > 200);
    EXPECT_TRUE(isBlack(img.at(300, 640)));
    EXPECT_TRUE(isBlack(img.at(500, 640)));
}

TEST_F(RendererShot, AnOpaqueScreenOverTheWholeCanvasHidesWhatIsDrawnBeforeIt) {
    // Under it: three nodes that would show if it did not cover them.
    for (const char* name : {"a", "b", "c"}) picture(add(name, 0, 0, 100, 100), "ui/block", Color{255, 0, 0, 255});
    struct Case { const char* what; float alpha; float rotation; float width; bool skipsUnder; };
    const Case cases[] = {
        {"covers", 1.0f, 0, 720, true},
        {"see-through", 0.5f, 0, 720, false},
        {"turned", 1.0f, 10, 720, false},
        {"too narrow", 1.0f, 0, 700, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* screen = add("screen", 0, 0, c.width, 1280);
        screen->opaque = true;
        screen->rotation = c.rotation;
        picture(screen, "ui/block", Color{0, 0, 255, uint8_t(c.alpha * 255)});
        Image img = shoot("opaque");
        EXPECT_EQ(sdl::renderStats().nodesDrawnThisFrame, c.skipsUnder ? 1 : 5) << "the root, three nodes, the screen";
        if (c.skipsUnder) {
            EXPECT_GT(blue(img.at(360, 640)), 200);
            EXPECT_LT(red(img.at(360, 640)), 5);
        }
        screen->destroy();
        engine().sweep();
    }
}

TEST_F(RendererShot, TintAndOpacityMultiply) {
    Node* group = add("group", -150, 0, 0, 0);
    group->add<OpacityGroup>()->alpha = 0.5f;
    picture(add("half", 0, 0, 100, 100, group), "ui/block", Color{255, 0, 0, 255});
    picture(add("hidden", 300, 0, 100, 100), "ui/block", Color{255, 255, 255, 0});
    Node* gone = add("gone", 150, 0, 100, 100);
    picture(gone, "ui/block");
    gone->hide();
    Image img = shoot("tint");
    uint32_t p = img.at(360 - 150, 640);
    EXPECT_NEAR(red(p), 128, 3);
    EXPECT_LT(green(p), 5);
    EXPECT_TRUE(isBlack(img.at(360 + 300, 640)));
    EXPECT_TRUE(isBlack(img.at(360 + 150, 640)));
}

TEST_F(RendererShot, VectorArtStretchesToFillItsNode) {
    // The art is 2:1; the node is 4:1 and must be covered edge to edge, with or without a viewBox.
    for (const char* art : {"ui/wide", "ui/wide_plain"}) {
        SCOPED_TRACE(art);
        freshScene();
        picture(add("wide", 0, 0, 400, 100), art);
        Image img = shoot("stretch");
        for (int x : {165, 360, 555})
            for (int y : {595, 640, 685}) EXPECT_GT(blue(img.at(x, y)), 200) << x << "," << y;
        EXPECT_TRUE(isBlack(img.at(150, 640)));
        EXPECT_TRUE(isBlack(img.at(360, 580)));
    }
}

TEST_F(RendererShot, RotationTurnsAPictureAboutItsPivot) {
    Node* bar = add("bar", 0, 0, 300, 30);
    picture(bar, "ui/block");
    bar->rotation = 90;
    Image img = shoot("rotate");
    EXPECT_TRUE(isInk(img.at(360, 640 - 140)));
    EXPECT_TRUE(isInk(img.at(360, 640 + 140)));
    EXPECT_TRUE(isBlack(img.at(360 + 140, 640)));
}

TEST_F(RendererShot, AScrollViewClipsEverythingBelowItToItsViewportAndNestedViewsIntersect) {
    // A 300 x 300 viewport at the centre, its white sheet 900 tall scrolled up by 100 (top edge at
    // y 250, bottom at -650), with a blue line of text wider than the viewport. Inside the sheet a
    // second viewport (x 100..250, y 0..100) sticks out past the first one's right edge; its red
    // band is far larger than both. A green block after the list is not clipped at all.
    Node* list = add("list", 0, 0, 300, 300);
    Node* sheet = add("sheet", 0, 0, 300, 900, list);
    sheet->pivot = {0.5f, 1};
    picture(sheet, "ui/block");
    auto* outer = list->add<ScrollView>();
    outer->content = sheet;
    outer->setScrollY(100);
    ASSERT_FLOAT_EQ(sheet->worldRect().y1, 250);

    Label* line = label(add("line", 0, -350, 700, 60, sheet), "实习生名单实习生名单实习生名单实习生名单", 40);
    line->setColor(Color{48, 96, 255, 255});
    Node* strip = add("strip", 175, -200, 150, 100, sheet);
    Node* band = add("band", 0, 0, 600, 600, strip);
    picture(band, "ui/block", Color{255, 0, 0, 255});
    strip->add<ScrollView>()->content = band;
    picture(add("after", 0, 400, 100, 100), "ui/block", Color{0, 255, 0, 255});

    Image img = shoot("scroll_clip");
    auto isWhite = [](uint32_t p) { return red(p) > 240 && green(p) > 240 && blue(p) > 240; };
    auto isRed = [](uint32_t p) { return red(p) > 200 && green(p) < 40 && blue(p) < 40; };
    auto isBlue = [](uint32_t p) { return blue(p) > 150 && red(p) < 150; };

    // The sheet shows inside the viewport only: nothing above or below it, nor to either side.
    EXPECT_GT(countIn(img, canvasRect(-150, -150, 0, 150), isWhite), 140 * 280);
    EXPECT_EQ(countIn(img, canvasRect(-200, 152, 200, 260), isInk), 0) << "drawn above the viewport";
    EXPECT_EQ(countIn(img, canvasRect(-200, -660, 200, -152), isInk), 0) << "drawn below the viewport";
    // The text is cut at both sides of the viewport.
    EXPECT_GT(countIn(img, canvasRect(-150, -130, 150, -70), isBlue), 300);
    EXPECT_EQ(countIn(img, canvasRect(-360, -130, -152, -70), isInk), 0) << "text drawn left of the viewport";
    EXPECT_EQ(countIn(img, canvasRect(152, -130, 360, -70), isInk), 0) << "text drawn right of the viewport";
    // The inner band shows only where both viewports overlap: x 100..150, y 0..100.
    EXPECT_GT(countIn(img, canvasRect(101, 1, 149, 99), isRed), 48 * 98 - 10);
    EXPECT_EQ(countIn(img, canvasRect(152, -300, 360, 400), isRed), 0) << "red past the outer viewport";
    EXPECT_EQ(countIn(img, canvasRect(-150, -150, 98, 150), isRed), 0) << "red outside the inner viewport";
    EXPECT_EQ(countIn(img, canvasRect(100, 102, 150, 150), isRed), 0) << "red above the inner viewport";
    // What follows the list is drawn whole again.
    EXPECT_GT(countIn(img, canvasArea(0, 400, 100, 100), [](uint32_t p) { return green(p) > 200 && red(p) < 40; }),
              99 * 99);
}

TEST_F(RendererShot, MissingPictureIsSkippedAndTheRestDraws) {
    auto* p = add("ghost", 0, 0, 200, 200)->add<Picture>();
    p->asset = PictureAsset{"ui/no_such_art", {200, 200}};
    label(add("text", 0, 300, 400, 60), "人事部通知");
    Image img = shoot("missing");
    EXPECT_EQ(countIn(img, canvasArea(0, 0, 200, 200), isInk), 0);
    EXPECT_GT(countIn(img, canvasArea(0, 300, 400, 60), isInk), 100);
}

TEST_F(RendererShot, AHeldButtonShowsItsDownFace) {
    Node* n = add("btn", 0, 0, 200, 80);
    picture(n, "ui/block");
    auto* button = n->add<Button>();
    button->downFace = assets_->picture("ui/block_down");

    sdl::OffscreenCanvas canvas(sdl::WindowOptions{});
    ASSERT_TRUE(canvas.ok()) << canvas.error();
    canvas.draw(engine());
    uint32_t up = canvas.pixel(360, 640);
    canvas.draw(engine(), button);
    uint32_t held = canvas.pixel(360, 640);
    EXPECT_EQ(up & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(held & 0xFFFFFF, 0xFF0000u);
}

// Every pixel of the canvas's last frame, and how many of two frames' pixels differ.
std::vector<uint32_t> framePixels(const sdl::OffscreenCanvas& canvas) {
    std::vector<uint32_t> px;
    px.reserve(720 * 1280);
    for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 720; ++x) px.push_back(canvas.pixel(x, y) & 0xFFFFFF);
    return px;
}
size_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

TEST_F(RendererShot, WhatIsUnderADialogIsCopiedFromALayerThatFollowsEveryChangeUnderIt) {
    // A screen (an opaque background, a label, a turned ring, a scaled picture), a dimmer over the
    // whole canvas and a dialog on it. Frames after the first copy what is under the dimmer from a
    // layer; every frame must be what a renderer with no history draws.
    picture(add("bg", 0, 0, 720, 1280), "ui/tall");
    Label* cash = label(add("cash", -200, 500, 300, 60), "现金 100");
    Node* ring = add("ring", 150, 300, 120, 120);
    picture(ring, "ui/ring", Color{255, 200, 0, 255});
    Node* block = add("block", -150, 0, 90, 50);
    picture(block, "ui/block", Color{0, 160, 60, 255});
    Label* task = label(add("task", 150, -560, 300, 60), "任务 1/30");
    Node* dialog = add("dialog", 0, 0, 0, 0);
    picture(add("dimmer", 0, 0, 720, 1280, dialog), "ui/block", Color{0, 0, 0, 128});
    picture(add("panel", 0, -200, 500, 300, dialog), "ui/wide");
    label(add("title", 0, -200, 400, 60, dialog), "升职成功");

    sdl::OffscreenCanvas canvas(sdl::WindowOptions{});
    ASSERT_TRUE(canvas.ok()) << canvas.error();
    auto expectAsFresh = [&](const char* what, bool copied) {
        SCOPED_TRACE(what);
        canvas.draw(engine());
        EXPECT_EQ(sdl::renderStats().backdropCopied, copied);
        const size_t sent = size_t(sdl::renderStats().callsSentThisFrame);
        const auto seen = framePixels(canvas);
        sdl::OffscreenCanvas fresh(sdl::WindowOptions{});
        fresh.draw(engine());
        EXPECT_EQ(differing(seen, framePixels(fresh)), 0u);
        return sent;
    };
    const size_t wholeCalls = expectAsFresh("the first frame", false);
    expectAsFresh("the second frame makes the layer", true);
    expectAsFresh("the third copies it", true);
    const size_t copiedCalls = expectAsFresh("and the fourth", true);
    EXPECT_EQ(copiedCalls + 4, wholeCalls) << "the layer in place of the background, the labels, the ring, the block";

    cash->setText("现金 250");
    expectAsFresh("a label under the dimmer changed", true);
    cash->setText("现金 12");
    task->setText("任务 2/30");
    expectAsFresh("two labels far apart under it changed at once", true);
    ring->rotation = 35;
    expectAsFresh("a turned ring under it", true);
    block->size = {400, 300};  // scaled, now under the label and the ring too
    expectAsFresh("a scaled picture grew under the others", true);
    engine().root().children().front()->pos.x = 40;  // the whole background moved
    expectAsFresh("everything under it changed: drawn whole", false);
    expectAsFresh("and kept from the next frame on", true);
    dialog->hide();
    expectAsFresh("the dialog closed", false);
    dialog->show();
    expectAsFresh("it opened again over the same screen", true);
}

// Every output pixel of the canvas's last frame, at `scale` output pixels a unit.
std::vector<uint32_t> outputPixels(const sdl::OffscreenCanvas& canvas, float scale) {
    const int w = int(std::lround(720 * scale)), h = int(std::lround(1280 * scale));
    std::vector<uint32_t> px;
    px.reserve(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.push_back(canvas.pixel(x, y) & 0xFFFFFF);
    return px;
}

TEST_F(RendererShot, ARetainedCanvasIsDrawnAgainOnlyWhereItChangedAndNotAtAllWhenNothingDid) {
    // The window's way of drawing: the frame kept in a texture, drawn again only where its calls
    // differ from the last frame's, and not sent at all when none does (the window keeps showing
    // it). Frame after frame the scene changes in another way, a dialog over it too; every frame
    // must be what a renderer with no history draws, on a 1x window and at a phone's pixel ratio 3.
    enum Sent { Nothing, Part, Whole };
    for (float scale : {1.0f, 3.0f}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        freshScene();
        picture(add("bg", 0, 0, 720, 1280), "ui/tall");
        Label* cash = label(add("cash", -200, 500, 300, 60), "现金 100");
        Node* ring = add("ring", 150, 300, 120, 120);
        Picture* ringArt = picture(ring, "ui/ring", Color{255, 200, 0, 255});
        Node* block = add("block", -150, 0, 90, 50);
        Picture* blockArt = picture(block, "ui/block", Color{0, 160, 60, 255});
        Label* task = label(add("task", 150, -560, 300, 60), "任务 1/30");
        auto* burst = add("burst", 200, -300, 10, 10)->add<ParticleBurst>();
        burst->color = Color{255, 255, 255, 255};
        Node* note = nullptr;
        Node* dialog = add("dialog", 0, 0, 0, 0);
        picture(add("dimmer", 0, 0, 720, 1280, dialog), "ui/block", Color{0, 0, 0, 128});
        picture(add("panel", 0, -200, 500, 300, dialog), "ui/wide");
        Label* title = label(add("title", 0, -200, 400, 60, dialog), "升职成功");
        dialog->hide();

        sdl::OffscreenCanvas canvas(sdl::WindowOptions{}, /*live=*/false, scale);
        ASSERT_TRUE(canvas.ok()) << canvas.error();
        canvas.setRetained(true);
        const uint64_t whole = uint64_t(std::lround(720 * scale)) * uint64_t(std::lround(1280 * scale));
        struct Step {
            const char* what;
            std::function<void()> change;
            Sent sent;
            double most = 0.5;  // Part: at most this share of the canvas drawn again
        };
        const Step steps[] = {
            {"the first frame", [] {}, Whole},
            {"the same frame again", [] {}, Nothing},
            {"a label's text", [&] { cash->setText("现金 250"); }, Part},
            {"a turned ring turns", [&] { ring->rotation = 35; }, Part},
            {"a scaled picture grows under the others", [&] { block->size = {400, 300}; }, Part},
            {"a tint", [&] { blockArt->color = Color{200, 40, 40, 255}; }, Part},
            {"a picture moves away", [&] { block->size = {120, 80}, block->pos.x = 200, block->pos.y = -450; }, Part},
            {"a label's text gets shorter", [&] { cash->setText("现金"); }, Part},
            {"a fade", [&] { ringArt->color.a = 120; }, Part},
            {"a node appears", [&] { note = add("note", 0, 400, 300, 60); label(note, "新消息"); }, Part},
            {"particles fly", [&] { burst->play(); burst->update(burst->duration * 0.2f); }, Part},
            {"and fly on", [&] { burst->update(burst->duration * 0.2f); }, Part},
            {"a node goes", [&] { note->hide(); }, Part},
            // Two small rects, not the one around both that covers most of the canvas.
            {"two labels far apart", [&] { cash->setText("现金 12"), task->setText("任务 2/30"); }, Part, 0.05},
            {"nothing changed", [] {}, Nothing},
            {"a dialog opens", [&] { dialog->show(); }, Whole},
            {"the dialog held still", [] {}, Nothing},
            {"a label under the dimmer", [&] { cash->setText("现金 9999"); }, Part},
            {"the dialog's title", [&] { title->setText("加薪成功"); }, Part},
            {"the background moves: everything under the dialog", [&] { engine().root().children().front()->pos.x = 40; }, Whole},
            {"the dialog closes", [&] { dialog->hide(); }, Whole},
            {"and nothing changed since", [] {}, Nothing},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.change();
            canvas.draw(engine());
            const auto& stats = sdl::renderStats();
            EXPECT_EQ(stats.frameSent, step.sent != Nothing);
            if (step.sent == Whole) EXPECT_EQ(stats.pixelsRedrawnThisFrame, whole);
            if (step.sent == Part) {
                EXPECT_GT(stats.pixelsRedrawnThisFrame, 0u);
                EXPECT_LT(double(stats.pixelsRedrawnThisFrame), double(whole) * step.most);
            }
            if (step.sent == Nothing) EXPECT_EQ(stats.pixelsRedrawnThisFrame, 0u);
            const auto seen = outputPixels(canvas, scale);
            sdl::OffscreenCanvas fresh(sdl::WindowOptions{}, /*live=*/false, scale);
            fresh.draw(engine());
            EXPECT_EQ(differing(seen, outputPixels(fresh, scale)), 0u);
        }
    }
}

TEST_F(RendererShot, TheFirstFrameMadeWhileTheWindowOpensIsTheFrameDrawnWithoutIt) {
    // The window makes its first frame's rasters and text images while it opens, before it has a
    // renderer. That frame must be what a renderer with no opening draws, whatever changed between
    // the two or whatever scale the window opened at; made at the frame's own scale, the frame
    // renders no text itself.
    struct Case {
        const char* what;
        float openedAt;
        bool changeLabel;
        uint64_t rendersInFrame;
    };
    for (Case c : {Case{"opened at the frame's scale", 1.0f, false, 0}, Case{"a label changed after", 1.0f, true, 1},
                   Case{"opened at another scale", 2.0f, false, 3}}) {
        SCOPED_TRACE(c.what);
        freshScene();
        picture(add("bg", 0, 0, 720, 1280), "ui/tall");
        picture(add("panel", 0, 0, 600, 400), "ui/wide");
        Label* title = label(add("title", 0, 150, 500, 60), "欢迎来到公司", 40);
        Label* body = label(add("body", 0, 0, 500, 200), "请阅读并同意用户协议与隐私政策，我们会妥善保管您的进度与设置。", 28);
        body->wrap = true;
        label(add("tight", 0, -150, 120, 40), "现金 123456789", 32);  // drawn smaller to fit

        sdl::OffscreenCanvas canvas(sdl::WindowOptions{});
        ASSERT_TRUE(canvas.ok()) << canvas.error();
        canvas.reopen(engine(), c.openedAt);
        if (c.changeLabel) title->setText("欢迎回来");
        const uint64_t before = sdl::renderStats().totalTextRenders;
        canvas.draw(engine());
        EXPECT_EQ(sdl::renderStats().totalTextRenders - before, c.rendersInFrame);
        const auto seen = framePixels(canvas);
        sdl::OffscreenCanvas fresh(sdl::WindowOptions{});
        fresh.draw(engine());
        EXPECT_EQ(differing(seen, framePixels(fresh)), 0u);
    }
}

// ---------------------------------------------------------------- effects

TEST_F(RendererShot, PlayingEffectsDrawAndStoppedOnesDoNot) {
    struct Case {
        const char* effect;
    };
    for (Case c : {Case{"flash"}, Case{"ring"}, Case{"hit"}, Case{"recruit"}}) {
        SCOPED_TRACE(c.effect);
        freshScene();
        Node* n = add("fx", 0, 0, 300, 300);
        auto* anim = n->add<SkeletonAnim>();
        anim->effect = c.effect;
        anim->play("levelup");
        anim->update(anim->duration * 0.3f);
        Image img = shoot(std::string("fx_") + c.effect);
        EXPECT_GT(countIn(img, canvasArea(0, 0, 400, 400), isInk), 300);
        anim->stop();
        img = shoot(std::string("fx_") + c.effect + "_stopped");
        EXPECT_EQ(countIn(img, canvasArea(0, 0, 400, 400), isInk), 0);
    }
}

TEST_F(RendererShot, ParticlesFlyOutFromTheCentreAndSpreadOverTime) {
    Node* n = add("burst", 0, 0, 10, 10);
    auto* burst = n->add<ParticleBurst>();
    burst->color = Color{255, 255, 255, 255};
    burst->play();
    burst->update(burst->duration * 0.1f);
    Image early = shoot("burst_early");
    burst->update(burst->duration * 0.5f);
    Image late = shoot("burst_late");
    Area nearCentre = canvasArea(0, 0, 80, 80);
    Area ringOut = canvasArea(0, 0, 500, 500);
    int earlyOut = countIn(early, ringOut, isInk) - countIn(early, nearCentre, isInk);
    int lateOut = countIn(late, ringOut, isInk) - countIn(late, nearCentre, isInk);
    EXPECT_GT(countIn(early, nearCentre, isInk), 50);
    EXPECT_GT(lateOut, earlyOut);
}

TEST_F(RendererShot, TheSameBurstSeedDrawsTheSameParticles) {
    // A burst takes its seed from the game's random source when it starts: each one here is made in
    // a fresh scene from a source seeded as given, and drawn at the same age.
    auto burstFrom = [this](uint64_t seed, const std::string& name) {
        freshScene();
        Random random(seed);
        engine().services.random = &random;
        auto* burst = add("burst", 0, 0, 10, 10)->add<ParticleBurst>();
        burst->play();
        engine().services.random = nullptr;
        burst->update(0.3f);
        return shoot(name);
    };
    Image a = burstFrom(7, "burst_seed7_a");
    Image b = burstFrom(7, "burst_seed7_b");
    Image other = burstFrom(8, "burst_seed8");
    EXPECT_GT(countIn(a, canvasArea(0, 0, 500, 500), isInk), 100) << "the burst is drawn";
    EXPECT_EQ(a.px, b.px);
    EXPECT_NE(a.px, other.px) << "another seed scatters the particles elsewhere";
}

// ---------------------------------------------------------------- audio

TEST_F(RendererShot, AVoiceIdKeptAfterItsClipNeverTouchesTheNextClip) {
    auto audio = sdl::makeAudio(*assets_);
    if (dynamic_cast<RecordingAudio*>(audio.get())) GTEST_SKIP() << "no audio driver at all";
    int first = audio->play("sound/tone", true, 0.5f);
    ASSERT_NE(first, 0);
    EXPECT_TRUE(audio->isPlaying(first));
    audio->stop(first);
    EXPECT_FALSE(audio->isPlaying(first));

    int second = audio->play("sound/tone", true, 1.0f);
    ASSERT_NE(second, 0);
    EXPECT_NE(second, first);
    audio->stop(first);  // stale: must not stop the clip now on that channel
    EXPECT_TRUE(audio->isPlaying(second));
    audio->stop(second);
    EXPECT_FALSE(audio->isPlaying(second));

    EXPECT_EQ(audio->play("sound/no_such_clip", false, 1.0f), 0);
}

TEST_F(RendererShot, DeferredAudioKeepsWhatWasAskedUntilTheDeviceOpens) {
    auto audio = sdl::makeDeferredAudio(*assets_);
    int music = audio->play("sound/tone", true, 0.5f);   // the menu loop, asked for on the first frame
    int click = audio->play("sound/tone", false, 1.0f);  // a one-shot before the device is there
    int stopped = audio->play("sound/tone", true, 1.0f);
    audio->stop(stopped);
    ASSERT_NE(music, 0);
    EXPECT_TRUE(audio->isPlaying(music));
    EXPECT_FALSE(audio->isPlaying(stopped));
    EXPECT_EQ(audio->play("sound/no_such_clip", false, 1.0f), 0);

    sdl::openDeferredAudio();  // what the window does once its first frame is presented
    EXPECT_TRUE(audio->isPlaying(music)) << "a loop still meant to play starts on the device";
    EXPECT_FALSE(audio->isPlaying(click)) << "a one-shot from before is dropped";
    EXPECT_FALSE(audio->isPlaying(stopped));
    audio->stop(music);  // an id handed out before the device opened still reaches its voice
    EXPECT_FALSE(audio->isPlaying(music));
    int later = audio->play("sound/tone", true, 1.0f);
    EXPECT_NE(later, music);
    EXPECT_TRUE(audio->isPlaying(later));
    audio->stop(later);
}

// ---------------------------------------------------------------- text layout

Color kWhite{255, 255, 255, 255};
Color kRed{255, 0, 0, 255};
Color kGreen{0, 255, 0, 255};

TEST(RichText, TagsColourTheirSpans) {
    using sdl::TextRun;
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    const Case cases[] = {
        {"普通文字", {{"普通文字", kWhite}}},
        {"奖金<color=#FF0000FF>翻倍</color>了", {{"奖金", kWhite}, {"翻倍", kRed}, {"了", kWhite}}},
        {"<color=#FF0000FF>外<color=#00FF00FF>内</color>外</color>", {{"外", kRed}, {"内", kGreen}, {"外", kRed}}},
        {"<color=#00FF00>六位</color>", {{"六位", kGreen}}},
        {"<color=#FF0000FF>没有收尾", {{"没有收尾", kRed}}},
        {"<color=red>名字</color>", {{"<color=red>名字</color>", kWhite}}},
        {"多余</color>结尾", {{"多余</color>结尾", kWhite}}},
        {"a<b>c", {{"a<b>c", kWhite}}},
        {"<color=#FF0000FF></color>", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(sdl::parseRichText(c.text, kWhite), c.runs) << c.text;
    EXPECT_EQ(sdl::plainText("奖金<color=#FF0000FF>翻倍</color>了"), "奖金翻倍了");
}

// Every character is 10 units wide.
int fakeMeasure(std::string_view s) {
    int n = 0;
    for (size_t i = 0; i < s.size();) {
        sdl::nextCodePoint(s, i);
        ++n;
    }
    return n * 10;
}

std::vector<std::string> lineTexts(const std::string& text, int width) {
    std::vector<std::string> out;
    for (auto& line : sdl::breakLines(sdl::parseRichText(text, kWhite), width, fakeMeasure)) {
        std::string s;
        for (auto& r : line) s += r.text;
        out.push_back(s);
    }
    return out;
}

TEST(LineBreaking, FollowsChineseAndLatinRules) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"升职加薪", 0, {"升职加薪"}},
        {"升职加薪", 25, {"升职", "加薪"}},
        {"hello world", 60, {"hello", "world"}},
        {"hello  world", 200, {"hello  world"}},
        {"第一行\n第二行", 0, {"第一行", "第二行"}},
        {"空行\n\n之后", 100, {"空行", "", "之后"}},
        // Closing punctuation never starts a line: the character before it moves down too.
        {"你好，世界", 20, {"你", "好，", "世界"}},
        // Opening punctuation never ends one.
        {"《升职》", 20, {"《升", "职》"}},
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"加班 overtime", 60, {"加班", "overti", "me"}},
        {"合同100份", 30, {"合同", "100", "份"}},
        {"one two three", 75, {"one two", "three"}},
        {"", 50, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(lineTexts(c.text, c.width), c.lines) << c.text << " @" << c.width;
}

TEST(LineBreaking, KeepsColoursAcrossBreaks) {
    auto lines = sdl::breakLines(sdl::parseRichText("获得<color=#FF0000FF>现金奖励</color>", kWhite), 30, fakeMeasure);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].size(), 2u);
    EXPECT_EQ(lines[0][0], (sdl::TextRun{"获得", kWhite}));
    EXPECT_EQ(lines[0][1], (sdl::TextRun{"现", kRed}));
    EXPECT_EQ(lines[1], (sdl::TextLine{{"金奖励", kRed}}));
}

TEST(LineBreaking, EmojiSequencesStayWhole) {
    // A family emoji is one picture made of several code points joined together.
    auto lines = lineTexts("加油👨‍💼吧", 20);
    EXPECT_EQ(lines, (std::vector<std::string>{"加油", "👨‍💼", "吧"}));
}

}  // namespace
