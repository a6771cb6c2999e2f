#pragma once
// Reading back the PNGs an offscreen shot writes, and the measures the shot tests take of them. The
// canvas is 720 x 1280 with its origin at the centre and y up; image pixels count from the top left
// corner with y down.
#include <cstdlib>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Widgets.h"
#include "platform/sdl/SdlBackend.h"

namespace quen_shot {

struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // ARGB
    uint32_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// The picture in `file`; an empty image (0 x 0) when it cannot be read.
inline Image loadPng(const std::string& file) {
    Image img;
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return img;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    img.w = s->w;
    img.h = s->h;
    img.px.resize(size_t(s->w) * size_t(s->h));
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&img.px[size_t(y) * size_t(s->w)], static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                    size_t(s->w) * 4);
    SDL_FreeSurface(s);
    return img;
}

// Draws the engine's frame into `file` and reads it back; a failed shot fails the test.
inline Image shootInto(plat::sdl::Shooter& shooter, const std::string& file) {
    std::string err;
    EXPECT_TRUE(shooter.shot(plat::engine(), file, err)) << err;
    return loadPng(file);
}

inline int red(uint32_t p) { return int((p >> 16) & 0xFF); }
inline int green(uint32_t p) { return int((p >> 8) & 0xFF); }
inline int blue(uint32_t p) { return int(p & 0xFF); }

// Variance of the brightness over the whole image: near 0 for a blank, one-colour canvas.
inline double lumaVariance(const Image& img) {
    double sum = 0, sq = 0;
    for (uint32_t p : img.px) {
        double l = 0.3 * red(p) + 0.59 * green(p) + 0.11 * blue(p);
        sum += l;
        sq += l * l;
    }
    double n = double(img.px.size());
    return sq / n - (sum / n) * (sum / n);
}

// A rectangle of image pixels, x0 and y0 included, x1 and y1 not.
struct Area {
    int x0, y0, x1, y1;
};
// The image pixels of the canvas rectangle from (x0, y0) to (x1, y1).
inline Area canvasRect(float x0, float y0, float x1, float y1) {
    return {int(x0 + 360), int(640 - y1), int(x1 + 360), int(640 - y0)};
}
// The image pixels of the canvas rectangle of size w x h centred on (cx, cy).
inline Area canvasArea(float cx, float cy, float w, float h) {
    return {int(cx - w / 2 + 360), int(640 - (cy + h / 2)), int(cx + w / 2 + 360), int(640 - (cy - h / 2))};
}

// The pixels of `a` that lie inside the image and satisfy `pred`.
template <class Pred>
int countIn(const Image& img, Area a, Pred pred) {
    int n = 0;
    for (int y = std::max(0, a.y0); y < std::min(img.h, a.y1); ++y)
        for (int x = std::max(0, a.x0); x < std::min(img.w, a.x1); ++x)
            if (pred(img.at(x, y))) ++n;
    return n;
}

// Pixels of a label's own colour inside its box: how a test tells that a text was drawn (a label is
// drawn when it has dozens of them; anything else over its box rarely matches its colour).
inline int labelPixels(const Image& img, const plat::Node& n) {
    const auto* label = n.get<plat::Label>();
    if (!label) return 0;
    const plat::Color c = label->color();
    const auto r = n.worldRect();
    return countIn(img, canvasRect(r.x0, r.y0, r.x1, r.y1), [&](uint32_t p) {
        return std::abs(red(p) - c.r) + std::abs(green(p) - c.g) + std::abs(blue(p) - c.b) < 60;
    });
}

}  // namespace quen_shot
