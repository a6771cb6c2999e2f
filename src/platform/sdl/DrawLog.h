#pragma once
// What a drawn frame sent to SDL, for benchmarks that replay the same calls with bare SDL calls on
// the same renderer (OffscreenCanvas::recordDraws and renderer()). Includes SDL.
#include <SDL.h>

#include <vector>

namespace plat::sdl {

// One drawing call, with the renderer or texture state it was drawn with.
struct DrawCall {
    enum class Kind {
        Copy,   // a texture copy onto `dst`
        Shape,  // untextured triangles (`vertices`), as the effects draw them
        Fill,   // `dst` filled with `mod`: a picture of one flat colour
    };
    Kind kind = Kind::Copy;
    SDL_Texture* texture = nullptr;  // Copy: the renderer's cached texture, valid until its next frame
    SDL_Rect src{};                  // w == 0: the whole texture
    SDL_FRect dst{};
    double angle = 0;
    SDL_FPoint centre{};
    bool hasCentre = false;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_Color mod{255, 255, 255, 255};  // Copy: colour and alpha modulation; Fill: the colour
    std::vector<SDL_Vertex> vertices;
};

// Sends a recorded copy as it was drawn: its blend mode, modulation, source and turn.
inline void sendCopy(SDL_Renderer* r, const DrawCall& c) {
    SDL_SetTextureBlendMode(c.texture, c.blend);
    SDL_SetTextureColorMod(c.texture, c.mod.r, c.mod.g, c.mod.b);
    SDL_SetTextureAlphaMod(c.texture, c.mod.a);
    const SDL_Rect* src = c.src.w > 0 ? &c.src : nullptr;
    if (c.angle == 0 && c.flip == SDL_FLIP_NONE) SDL_RenderCopyF(r, c.texture, src, &c.dst);
    else SDL_RenderCopyExF(r, c.texture, src, &c.dst, c.angle, c.hasCentre ? &c.centre : nullptr, c.flip);
}

// One label as a frame drew it, in canvas units: its box, the text's own extent (outline margin
// excluded) and the font size asked for and drawn. For the layout tests that no text leaves its box.
struct LabelFit {
    const void* node = nullptr;  // the plat::Node that carries the label
    float boxW = 0, boxH = 0;
    float textW = 0, textH = 0;
    int px = 0;        // the label's size, in output pixels
    int drawnPx = 0;   // smaller when the text was drawn smaller to fit its box
    bool wrap = false;
};

}  // namespace plat::sdl
