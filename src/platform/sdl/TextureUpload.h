#pragma once
// A surface's texture made a band of rows at a time, so that no single step between frames copies a
// whole full-screen picture (about 4 ms in software under load): the texture is made empty first and
// filled band by band with SDL_UpdateTexture. It is the very texture SDL_CreateTextureFromSurface
// makes of the surface (the same format, the same pixels); a surface in a format the renderer does
// not take as it is goes that way, whole, in one step. A texture of one colour is filled from a
// surface of a few rows, repeated down it.
#include <SDL.h>

#include <cstddef>

#include "platform/sdl/SdlCommon.h"

namespace plat::sdl {

class BandedUpload {
public:
    // `height`: the texture's, when taller than the surface, whose rows then repeat down it.
    BandedUpload(SDL_Renderer* renderer, SurfacePtr surface, int height = 0);

    // Makes the texture (the first step) or copies the next band of about `bandBytes`; true once the
    // texture is whole or could not be made (then `texture()` is null and SDL_GetError says why).
    bool step(size_t bandBytes);
    bool done() const { return done_; }
    // What the next step costs, in bytes written: the texture's size for its making (the renderer
    // may clear it), else the next band's.
    size_t nextBytes(size_t bandBytes) const;
    // Whether the next step makes the texture rather than copying a band.
    bool making() const { return !tex_ && !done_; }

    SDL_Surface* surface() const { return surface_.get(); }
    TexturePtr takeTexture() { return std::move(tex_); }
    int width() const { return surface_ ? surface_->w : 0; }
    int height() const { return height_; }

private:
    int rowsFor(size_t bandBytes) const;
    SDL_Renderer* renderer_;
    SurfacePtr surface_;
    TexturePtr tex_;
    int height_ = 0;
    int rows_ = 0;  // rows copied
    bool done_ = false;
};

}  // namespace plat::sdl
