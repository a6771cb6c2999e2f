// CPU per frame of the cover, the first screen of every start, with its pulsing glow: the engine's
// frame and the drawing of it with the software renderer, beside a bare SDL loop that replays the
// very same drawing calls (BenchSupport.h). Measured twice: under the consent screen, as a new player
// sees it, and alone, once consent is given. Also counts the frames that rendered a text texture
// although no shown label changed.
#include <cstdio>

#include "BenchSupport.h"

int main() {
    bench::Game game("cover");
    plat::sdl::OffscreenCanvas canvas(plat::sdl::WindowOptions{});
    if (!canvas.ok()) {
        std::fprintf(stderr, "no offscreen canvas: %s\n", canvas.error().c_str());
        return 1;
    }
    const bench::Figures consent = bench::measure(canvas);
    if (!bench::press("UI_Logo.btnPress", 1)) return 1;
    const bench::Figures cover = bench::measure(canvas);

    std::printf("cover frames, software renderer 720 x 1280, cpu time per frame (CLOCK_PROCESS_CPUTIME_ID)\n");
    bench::report("cover under the consent screen (new player)", consent);
    bench::report("cover alone (consent given)", cover);
    return 0;
}
