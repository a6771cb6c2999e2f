#pragma once
// The 720 x 1280 canvas drawn in software into memory, without a display. The Shooter writes it
// to PNG; benchmarks and tests draw frames into it to measure the renderer alone. No SDL header
// here (the renderer is only named), so code outside this folder can use it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/SdlBackend.h"

struct SDL_Renderer;

namespace plat {
class Engine;
class Button;
}  // namespace plat

namespace plat::sdl {

struct DrawCall;
struct LabelFit;

class OffscreenCanvas {
public:
    // `live`: frames follow each other as in the window (see TreeRenderer), for benchmarks of what
    // a player sees; shots and tests draw every frame exactly. `pixelScale`: output pixels per
    // canvas unit (a phone's 1170-pixel-wide screen draws the canvas at 1.625).
    explicit OffscreenCanvas(const WindowOptions& opt, bool live = false, float pixelScale = 1);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    // False when the canvas could not be made; `error` says why.
    bool ok() const;
    const std::string& error() const;

    // Clears to black and draws the shown tree; `held` is drawn with its down face.
    void draw(Engine& engine, const Button* held = nullptr);
    // Draws as the window does: the frame kept in a texture and drawn again only where it changed,
    // a frame that changed nothing not drawn at all (the surface keeps the last one).
    void setRetained(bool on);
    // The renderer's work between frames, as the window gives it: pictures made ahead for what may
    // be shown next, for at most `budgetSeconds`. False when nothing is left to do.
    bool idle(Engine& engine, double budgetSeconds);
    // What the window does while it opens, for tests of it: a new renderer, made without the SDL
    // renderer, makes what `engine` shows at `pixelScale` (TreeRenderer::makeOpening) and is then
    // attached; the next draw() is its first frame.
    void reopen(Engine& engine, float pixelScale);
    // The last frame as a PNG; false with `err` set on failure.
    bool save(const std::string& file, std::string& err);
    // A pixel of the last frame, 0xAARRGGBB; (0, 0) is the top-left corner (output pixels).
    uint32_t pixel(int x, int y) const;

    // Debugging, for benchmarks that replay a frame with bare SDL calls (DrawLog.h): the software
    // renderer behind the canvas (null when it could not be made), and a list that each following
    // draw() fills with its drawing calls (null: stops).
    SDL_Renderer* renderer() const;
    void recordDraws(std::vector<DrawCall>* out);
    // A list that each following draw() fills with the labels it drew (DrawLog.h; null: stops).
    void recordLabels(std::vector<LabelFit>* out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat::sdl
