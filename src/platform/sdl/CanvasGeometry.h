#pragma once
// The canvas as the renderer draws it: 720 x 1280 logical pixels, y down, origin at the top left,
// while the scene tree's origin is the canvas's centre with y up. Private to the SDL backend.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/Node.h"

namespace plat::sdl {

inline constexpr float kHalfW = 360, kHalfH = 640;

inline bool isEmoji(const std::string& path) { return path.rfind("emoji:", 0) == 0; }

// A node's rect on the logical screen (y down), with the mirroring that negative scales ask for.
struct ScreenRect {
    float x, y, w, h;
    bool flipX, flipY;
};

inline ScreenRect toScreen(const Node::WorldRect& r) {
    return {std::min(r.x0, r.x1) + kHalfW, kHalfH - std::max(r.y0, r.y1), std::fabs(r.x1 - r.x0),
            std::fabs(r.y1 - r.y0), r.x1 < r.x0, r.y1 < r.y0};
}

inline uint8_t toByte(float v) { return uint8_t(std::clamp(std::lround(v * 255.0f), 0L, 255L)); }
// One colour channel modulated by another, as SDL modulates a texture's.
inline uint8_t modulate(uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * unsigned(b) + 127) / 255); }

}  // namespace plat::sdl
