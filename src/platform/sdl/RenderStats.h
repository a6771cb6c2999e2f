#pragma once
// Counters of the SDL renderer, for benchmarks and tests that check what a frame cost. They are
// process-wide: the window and every Shooter add to the same counters.
#include <cstddef>
#include <cstdint>

namespace plat::sdl {

struct RenderStats {
    // Reset at the start of every drawn frame (window frame or shot).
    int texturesRenderedThisFrame = 0;   // text textures rendered by the last frame
    int picturesLoadedThisFrame = 0;     // picture textures loaded or rasterised by the last frame
    int nodesDrawnThisFrame = 0;         // shown nodes the last frame walked
    size_t pictureBytes = 0;             // picture rasters kept after the last frame, bytes
    double makeSecondsThisFrame = 0;     // spent by the last frame making text and pictures
    int callsSentThisFrame = 0;          // drawing calls the last frame sent to SDL
    bool backdropCopied = false;         // the last frame copied what is under its dialog (FrameDraw)
    int picturesMissingThisFrame = 0;    // pictures the last frame had no raster of yet (left out)
    // A retained output (the window): whether the last frame sent anything (it sends nothing when
    // the output shows it already), and the output pixels of the kept frame it drew again.
    bool frameSent = false;
    uint64_t pixelsRedrawnThisFrame = 0;
    // Since the start of the process.
    uint64_t totalTextRenders = 0;  // labels laid out and rendered (in a frame, ahead or while opening)
    uint64_t totalPictureLoads = 0;
    uint64_t totalPicturesMissing = 0;  // the sum of picturesMissingThisFrame
    // SVG rasters made on the thread that draws, after a live renderer's first frame: those belong
    // to the raster worker (or the browser), so a frame never waits for one.
    uint64_t rastersOnDrawingThread = 0;
    // Flat textures (what a large translucent fill is copied from in software) a frame made itself:
    // those of the screens not shown yet are made between frames.
    uint64_t flatsMadeInFrames = 0;
    uint64_t framesDrawn = 0;
    uint64_t framesSent = 0;  // drawn frames that sent anything to the output
};

const RenderStats& renderStats();
void resetRenderStats();

}  // namespace plat::sdl
