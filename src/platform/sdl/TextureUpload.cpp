#include "platform/sdl/TextureUpload.h"

#include <algorithm>

namespace plat::sdl {

namespace {

// Whether the renderer takes `format` as a texture format as it is: then SDL_CreateTextureFromSurface
// makes a static texture of that format and copies the pixels over unchanged.
bool takesAsIs(SDL_Renderer* renderer, Uint32 format) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == format) return true;
    return false;
}

}  // namespace

BandedUpload::BandedUpload(SDL_Renderer* renderer, SurfacePtr surface, int height)
    : renderer_(renderer), surface_(std::move(surface)) {
    if (!surface_ || surface_->h < 1) {
        done_ = true;
        return;
    }
    height_ = std::max(height, surface_->h);
}

int BandedUpload::rowsFor(size_t bandBytes) const {
    const size_t row = size_t(std::max(1, surface_->pitch));
    const int left = height_ - rows_;
    // A repeated surface gives as many rows at a time as it has.
    const int most = height_ > surface_->h ? std::min(left, surface_->h) : left;
    return int(std::clamp<size_t>(bandBytes / row, 1, size_t(most)));
}

size_t BandedUpload::nextBytes(size_t bandBytes) const {
    if (done_) return 0;
    if (!tex_) return size_t(surface_->pitch) * size_t(height_);
    return size_t(surface_->pitch) * size_t(rowsFor(bandBytes));
}

bool BandedUpload::step(size_t bandBytes) {
    if (done_) return true;
    SDL_Surface* s = surface_.get();
    if (!tex_) {
        // What SDL_CreateTextureFromSurface does for a surface it need not convert, less the copy.
        if (SDL_MUSTLOCK(s) || SDL_HasColorKey(s) || !takesAsIs(renderer_, s->format->format)) {
            // A repeated surface is one colour in the formats the renderers take: it needs no such path.
            if (height_ == s->h) tex_.reset(SDL_CreateTextureFromSurface(renderer_, s));
            done_ = true;
            return true;
        }
        tex_.reset(SDL_CreateTexture(renderer_, s->format->format, SDL_TEXTUREACCESS_STATIC, s->w, height_));
        if (!tex_) {
            done_ = true;
            return true;
        }
        Uint8 r = 255, g = 255, b = 255, a = 255;
        SDL_GetSurfaceColorMod(s, &r, &g, &b);
        SDL_GetSurfaceAlphaMod(s, &a);
        SDL_SetTextureColorMod(tex_.get(), r, g, b);
        SDL_SetTextureAlphaMod(tex_.get(), a);
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        if (SDL_GetSurfaceBlendMode(s, &mode) == 0) SDL_SetTextureBlendMode(tex_.get(), mode);
        return false;
    }
    const int rows = rowsFor(bandBytes);
    const SDL_Rect band{0, rows_, s->w, rows};
    const int from = height_ > s->h ? 0 : rows_;
    if (SDL_UpdateTexture(tex_.get(), &band, static_cast<const Uint8*>(s->pixels) + size_t(from) * size_t(s->pitch),
                          s->pitch) != 0) {
        tex_.reset();
        done_ = true;
        return true;
    }
    rows_ += rows;
    done_ = rows_ >= height_;
    return done_;
}

}  // namespace plat::sdl
