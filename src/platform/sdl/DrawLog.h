#pragma once
// What a drawn frame sent to SDL, for benchmarks that replay the same texture copies with bare SDL
// calls on the same renderer (OffscreenCanvas::recordCopies and renderer()). Includes SDL.
#include <SDL.h>

namespace plat::sdl {

// One texture copy, with the texture state it was drawn with.
struct TextureCopy {
    SDL_Texture* texture = nullptr;  // the renderer's cached texture: valid until its next frame
    SDL_Rect src{};                  // w == 0: the whole texture
    SDL_FRect dst{};
    double angle = 0;
    SDL_FPoint centre{};
    bool hasCentre = false;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_Color mod{255, 255, 255, 255};  // colour and alpha modulation
};

}  // namespace plat::sdl
