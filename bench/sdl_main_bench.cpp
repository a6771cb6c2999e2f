// CPU per frame of the main screen, the screen a player spends most time on, at its busiest: every
// slot filled (a worn piece of every item type, and the contract slot showing its picture) and its
// effects running all through (the level-up flash, the absorb burst, a slot's new-piece burst and a
// flying stone, each started again as it ends). The engine's frame and the drawing of it with the
// software renderer, beside a bare SDL loop that replays the very same drawing calls
// (BenchSupport.h). Also counts the frames that rendered a text texture although no shown label
// changed, and measures the same with the forge result dialog open over it.
//
//   sdl_main_bench [SHOT.png]   (the shot: the last measured frame of the busy screen)
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "App/App.h"
#include "Img/ImgItem.h"
#include "Manager/EquipManager.h"
#include "Sp/ParEfx.h"
#include "UI/UI_Get.h"
#include "UI/UI_Main.h"
#include "platform/sdl/SdlCommon.h"
#include "BenchSupport.h"

namespace {

// Starts each effect of the main screen again once it has ended.
class EffectsKeeper {
public:
    explicit EffectsKeeper(Quen::UI_Main& main) : main_(main), slot_(*main.mainItemList.front()) {}

    void keep() {
        if (!main_.efx_skill_up->playing()) main_.makeLvUpEfx();
        if (!playing(main_.par_xishou->node())) main_.makeXiShou();
        if (!playing(slot_.par_get->node())) slot_.makeEfxGet();
        // A stone adds itself to the stones as it lands; then the next one sets off.
        if (Quen::App::total_haoshi() != stones_) {
            stones_ = Quen::App::total_haoshi();
            main_.addHaoshi();
        }
    }

private:
    static bool playing(plat::Node* n) {
        auto* b = n->get<plat::ParticleBurst>();
        return b && b->playing() && n->shownInTree();
    }
    Quen::UI_Main& main_;
    Quen::ImgItem& slot_;
    int stones_ = -1;
};

// A worn piece of every item type that has a slot, of rising quality, and the first contract won.
bool fillSlots(Quen::App& app) {
    auto& list = app.equipManager->equip_list;
    list.clear();
    int quality = 0;
    for (Quen::ImgItem* slot : app.ui_main->mainItemList) {
        if (slot->item_index == Quen::ImgItem::kContractSlot) continue;
        Quen::EquipData piece;
        piece.equip_type = slot->item_index;
        piece.equip_index = slot->item_index % 2;
        piece.equip_quality = quality++ % 9;
        piece.equip_lv = 20 + slot->item_index;
        list.push_back(piece);
    }
    Quen::App::hun_level(1);
    app.SaveEquipData();
    app.ui_main->dealMainItem();
    for (Quen::ImgItem* slot : app.ui_main->mainItemList)
        if (!slot->img_equip->node()->shownInTree()) {
            std::fprintf(stderr, "slot %d shows no picture\n", slot->item_index);
            return false;
        }
    return true;
}

// The dialog's full-screen dimmer as the renderer draws it now (a flat fill: its picture is one
// colour) beside the texture copy of its raster that it would take otherwise, both on the canvas's
// renderer. Microseconds of CPU, medians; nothing when the frame has no full-screen fill.
struct Dimmer {
    double fill = 0, copy = 0;
};
std::optional<Dimmer> measureDimmer(plat::sdl::OffscreenCanvas& canvas, const plat::Picture& picture) {
    std::vector<plat::sdl::DrawCall> calls;
    canvas.recordDraws(&calls);
    canvas.draw(plat::engine());
    canvas.recordDraws(nullptr);
    auto it = std::find_if(calls.begin(), calls.end(), [](const plat::sdl::DrawCall& c) {
        return c.kind == plat::sdl::DrawCall::Kind::Fill && c.dst.w >= 720 && c.dst.h >= 1280;
    });
    if (it == calls.end()) return std::nullopt;
    const std::vector<plat::sdl::DrawCall> fill{*it};
    SDL_Renderer* r = canvas.renderer();
    // The raster of a one-colour picture at the canvas size, modulated by the picture's tint.
    plat::sdl::SurfacePtr raster(SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(raster.get(), nullptr, SDL_MapRGBA(raster->format, 0, 0, 0, 255));
    plat::sdl::TexturePtr tex(SDL_CreateTextureFromSurface(r, raster.get()));
    if (!tex) return std::nullopt;
    SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
    SDL_SetTextureColorMod(tex.get(), picture.color.r, picture.color.g, picture.color.b);
    SDL_SetTextureAlphaMod(tex.get(), picture.color.a);
    const SDL_FRect dst{0, 0, 720, 1280};
    std::vector<double> asFill, asCopy;
    for (int i = 0; i < 60; ++i) {
        const double t0 = bench::cpuUs();
        for (const auto& c : fill) {
            SDL_SetRenderDrawBlendMode(r, c.blend);
            SDL_SetRenderDrawColor(r, c.mod.r, c.mod.g, c.mod.b, c.mod.a);
            SDL_RenderFillRectF(r, &c.dst);
        }
        SDL_RenderFlush(r);
        const double t1 = bench::cpuUs();
        SDL_RenderCopyF(r, tex.get(), nullptr, &dst);
        SDL_RenderFlush(r);
        const double t2 = bench::cpuUs();
        asFill.push_back(t1 - t0);
        asCopy.push_back(t2 - t1);
    }
    return Dimmer{bench::median(asFill), bench::median(asCopy)};
}

}  // namespace

int main(int argc, char** argv) {
    bench::Game game("main");
    auto& eng = plat::engine();
    if (!bench::press("UI_Logo.btnPress", 1) || !bench::press("UI_Cover.btnStart")) return 1;
    for (int i = 0; i < 90; ++i) eng.frame(bench::kFrame);
    Quen::App* app = Quen::App::Instance();
    if (!app || !app->ui_main->node()->shownInTree()) {
        std::fprintf(stderr, "the main screen did not come up\n");
        return 1;
    }
    if (!fillSlots(*app)) return 1;
    Quen::App::total_power(1000000);  // stamina for the forge below

    plat::sdl::OffscreenCanvas canvas(plat::sdl::WindowOptions{});
    if (!canvas.ok()) {
        std::fprintf(stderr, "no offscreen canvas: %s\n", canvas.error().c_str());
        return 1;
    }
    EffectsKeeper effects(*app->ui_main);
    effects.keep();
    bench::Run run;
    run.afterLogic = [&] { effects.keep(); };
    const int stonesBefore = Quen::App::total_haoshi();
    const bench::Figures busy = bench::measure(canvas, run);
    const int stonesLanded = Quen::App::total_haoshi() - stonesBefore;
    if (argc > 1) {
        std::string err;
        if (!canvas.save(argv[1], err)) std::fprintf(stderr, "%s\n", err.c_str());
    }

    // The forge result over it: the dialog and its full-screen dimmer.
    if (!bench::press("UI_Main.btnDaTie")) return 1;
    run.warmup = 30;
    run.frames = 150;
    const bench::Figures dialog = bench::measure(canvas, run);
    const plat::Picture* dimPicture = app->ui_get->node()->get<plat::Picture>();
    const auto dimmer = dimPicture ? measureDimmer(canvas, *dimPicture) : std::nullopt;

    std::printf("main screen frames, software renderer 720 x 1280, cpu time per frame (CLOCK_PROCESS_CPUTIME_ID)\n");
    bench::report("main screen, every slot filled, effects running", busy);
    std::printf("  flying stones landed: %d (each next one sets off as one lands)\n", stonesLanded);
    bench::report("the same with the forge result dialog open", dialog, /*goal=*/false);
    std::printf("  the dialog adds %.1f us a frame (%.0f %% of a 60 fps frame)\n", dialog.frame - busy.frame,
                (dialog.frame - busy.frame) / (1e6 / 60) * 100);
    if (dimmer)
        std::printf("  its full-screen dimmer: %.1f us as a flat fill, %.1f us as a texture copy (%.1fx faster)\n",
                    dimmer->fill, dimmer->copy, dimmer->copy / dimmer->fill);
    else
        std::printf("  its full-screen dimmer is not drawn as a flat fill\n");
    return 0;
}
