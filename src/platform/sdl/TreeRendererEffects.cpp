// The procedural effects: what a `SkeletonAnim` stand-in (rings, a hit star, the recruit's
// shuffle, a flash) and a `ParticleBurst` draw, from a few sprites and untextured triangles. Every
// shape is a function of the effect's progress and seed alone, so a frame, a shot and a replay
// draw the same picture.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/Anim.h"
#include "platform/Node.h"
#include "platform/sdl/CanvasGeometry.h"
#include "platform/sdl/TreeRenderer.h"

namespace plat::sdl {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Deterministic noise for effects: the same seed draws the same burst in every frame and run.
uint32_t mix32(uint32_t x) {
    // Each step can be undone (a shifted xor, or a multiply by an odd number that wraps at 32
    // bits), so different inputs never collapse to the same output. Zero maps to zero.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
// The top 24 bits of the hash become a float from 0 up to but not including 1: a hash of
// 0x80000000 gives 8388608 / 16777216 = 0.5. A float holds 24 bits exactly, so nothing rounds up
// to 1. A different salt gives the same particle an independent value.
float unit(uint32_t seed, uint32_t i, uint32_t salt) {
    return float(mix32(seed * 0x9E3779B9U + i * 0x85EBCA6BU + salt * 0xC2B2AE35U) >> 8) / float(1u << 24);
}

// Fast at first, then slowing: 0.5 gives 0.75. It expects p within 0 to 1; past 1 the curve turns
// back down.
float easeOut(float p) { return 1 - (1 - p) * (1 - p); }

// The colour's own alpha and the effect's alpha multiply. The texture coordinates stay zero
// because these shapes carry no texture.
SDL_Vertex vertex(float x, float y, Color c, float alpha) {
    return SDL_Vertex{{x, y}, {c.r, c.g, c.b, toByte(c.a / 255.0f * alpha)}, {0, 0}};
}

}  // namespace

void TreeRenderer::drawSprite(const std::string& path, float cx, float cy, float size, Color c, float alpha,
                              float angle, SDL_BlendMode mode) {
    // This comes before the lookup, so a sprite that has shrunk or faded away asks for no texture.
    if (size <= 0.5f || alpha <= 0) return;
    // The size is in canvas units while the texture is wanted in output pixels: a size of 100 at a
    // pixel scale of 1.5 asks for 150.
    Texture* t = sprite(path, size * pixelScale_);
    if (!t) {
        // Without the art a soft dot stands in; art still being made is drawn once it is.
        if (!isEmoji(path) && fileOf(path).empty()) drawStar(cx, cy, 8, size / 2, size / 2.6f, 0, c, alpha);
        return;
    }
    // SDL keeps blend mode, colour and alpha on the texture itself, so all three are set before
    // the copy; otherwise the values of an earlier draw would apply.
    SDL_SetTextureBlendMode(t->tex.get(), mode);
    SDL_SetTextureColorMod(t->tex.get(), c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->tex.get(), toByte(c.a / 255.0f * alpha));
    SDL_FRect dst{cx - size / 2, cy - size / 2, size, size};
    copy(t->tex.get(), nullptr, dst, angle);
    // An additive draw must not leave its mode behind for the next use of the same texture.
    SDL_SetTextureBlendMode(t->tex.get(), SDL_BLENDMODE_BLEND);
}

void TreeRenderer::drawRays(float cx, float cy, int count, float inner, float outer, float halfWidthRad, float turn,
                            Color c, float alpha) {
    std::vector<SDL_Vertex> v;
    v.reserve(size_t(count) * 3);
    for (int i = 0; i < count; ++i) {
        float a = turn + 2 * kPi * float(i) / float(count);
        // Odd rays reach only 70% as far, so with an even count long and short ones alternate all
        // the way round.
        float len = i % 2 ? outer * 0.7f : outer;
        v.push_back(vertex(cx + inner * std::cos(a), cy + inner * std::sin(a), c, alpha));
        // Both far corners have zero alpha, so each ray fades from its tip near the centre to
        // nothing at its wide end.
        v.push_back(vertex(cx + len * std::cos(a - halfWidthRad), cy + len * std::sin(a - halfWidthRad), c, 0));
        v.push_back(vertex(cx + len * std::cos(a + halfWidthRad), cy + len * std::sin(a + halfWidthRad), c, 0));
    }
    shape(std::move(v), SDL_BLENDMODE_ADD);
}

void TreeRenderer::drawStar(float cx, float cy, int points, float outer, float inner, float turn, Color c,
                            float alpha) {
    std::vector<SDL_Vertex> v;
    int corners = points * 2;
    v.reserve(size_t(corners) * 3);
    auto corner = [&](int k) {
        // Screen y points down, so the quarter turn back puts corner 0, an outer one, straight up
        // when turn is 0. Eight points make 16 corners, 22.5 degrees apart.
        float a = turn - kPi / 2 + kPi * float(k) / float(points);
        float r = k % 2 ? inner : outer;
        return vertex(cx + r * std::cos(a), cy + r * std::sin(a), c, alpha * 0.85f);
    };
    for (int k = 0; k < corners; ++k) {
        v.push_back(vertex(cx, cy, c, alpha));
        v.push_back(corner(k));
        // The modulo closes the outline: with 16 corners the last triangle joins corner 15 to
        // corner 0.
        v.push_back(corner((k + 1) % corners));
    }
    shape(std::move(v), SDL_BLENDMODE_BLEND);
}

void TreeRenderer::drawAnnulus(float cx, float cy, float r, float thickness, Color c, float alpha) {
    constexpr int kSegments = 48;
    std::vector<SDL_Vertex> v;
    v.reserve(kSegments * 6);
    // A band thicker than twice the radius would give a negative inner radius; clamped to zero, it
    // fills in as a disc.
    float r0 = std::max(0.0f, r - thickness / 2), r1 = r + thickness / 2;
    for (int i = 0; i < kSegments; ++i) {
        float a0 = 2 * kPi * float(i) / kSegments, a1 = 2 * kPi * float(i + 1) / kSegments;
        SDL_Vertex p0 = vertex(cx + r0 * std::cos(a0), cy + r0 * std::sin(a0), c, alpha);
        SDL_Vertex p1 = vertex(cx + r1 * std::cos(a0), cy + r1 * std::sin(a0), c, alpha);
        SDL_Vertex p2 = vertex(cx + r0 * std::cos(a1), cy + r0 * std::sin(a1), c, alpha);
        SDL_Vertex p3 = vertex(cx + r1 * std::cos(a1), cy + r1 * std::sin(a1), c, alpha);
        // Two triangles sharing the diagonal p0 to p3 cover one segment of the band.
        v.insert(v.end(), {p0, p1, p3, p0, p3, p2});
    }
    shape(std::move(v), SDL_BLENDMODE_BLEND);
}

// These names must match what drawAnim draws for each effect, including its fallback: an unknown
// effect gets the flash's sprites here as it does there.
std::vector<std::string> TreeRenderer::effectSprites(const std::string& effect) {
    if (effect == "ring") return {"ui/ring"};
    if (effect == "hit") return {"ui/spark"};
    if (effect == "recruit") return {"ui/spark", "ui/ring", "ui/resume"};
    return {"ui/spark", "ui/ring"};  // flash
}

void TreeRenderer::drawAnim(Node* n, const SkeletonAnim& anim, float opacity) {
    ScreenRect s = toScreen(n->worldRect());
    Vec2 ws = n->worldScale();
    float cx = s.x + s.w / 2, cy = s.y + s.h / 2;
    float radius = std::max(s.w, s.h) / 2;
    // A node with almost no size gets 120 units times its mean scale. The absolute values keep the
    // radius positive for a mirrored node.
    if (radius < 1) radius = 120 * (std::fabs(ws.x) + std::fabs(ws.y)) / 2;
    // The clamp also protects the flash's pow, which would return NaN for a negative base once
    // progress passed 1.
    float p = std::clamp(anim.progress(), 0.0f, 1.0f);
    Color c = anim.color;
    const std::string& fx = anim.effect;
    if (fx == "ring") {
        // Two rings chasing each other outwards.
        for (int k = 0; k < 2; ++k) {
            // Each ring lives for 0.7 of the effect and the second starts 0.3 later. At p = 0.5
            // they are at about 0.71 and 0.29 of their own lives.
            float q = (p - 0.3f * float(k)) / 0.7f;
            if (q <= 0 || q > 1) continue;
            float r = radius * (0.2f + 1.0f * easeOut(q));
            float a = opacity * (1 - q);
            if (sprite("ui/ring", 2 * r * pixelScale_))
                drawSprite("ui/ring", cx, cy, 2 * r, c, a, 0, SDL_BLENDMODE_ADD);
            else
                drawAnnulus(cx, cy, r * 0.8f, radius * 0.08f, c, a);
        }
    } else if (fx == "hit") {
        // A sharp star that bursts and fades, a white core and a few chips thrown out.
        float e = easeOut(std::min(1.0f, p * 1.6f));
        float a = opacity * (1 - p) * (1 - p);
        drawStar(cx, cy, 8, radius * (0.3f + 0.9f * e), radius * (0.12f + 0.3f * e), p * 0.6f, c, a);
        // Half the outer radius and the same turn, so the white points stay inside the coloured
        // ones.
        drawStar(cx, cy, 8, radius * (0.15f + 0.45f * e), radius * (0.07f + 0.15f * e), p * 0.6f,
                 Color{255, 255, 255, 255}, a);
        for (int i = 0; i < 6; ++i) {
            float ang = 2 * kPi * float(i) / 6 + 0.4f;
            float d = radius * (0.2f + 1.1f * e);
            drawSprite("ui/spark", cx + d * std::cos(ang), cy + d * std::sin(ang), radius * 0.35f * (1 - p), c, a, 0,
                       SDL_BLENDMODE_ADD);
        }
    } else if (fx == "recruit") {
        // Resumes shuffled round the centre ever faster under a turning fan of light, then drawn
        // together into one, which goes off in a flash with sparks: a candidate picked.
        constexpr int kCards = 6;
        // Runs from p = 0.72 to 0.88, so p = 0.8 gives 0.5.
        const float gather = std::clamp((p - 0.72f) / 0.16f, 0.0f, 1.0f);  // 0 while shuffling, 1 once gathered
        const float fan = opacity * std::min(1.0f, p * 5) * (1 - gather * 0.6f);
        drawRays(cx, cy, 12, radius * 0.08f, radius * 0.95f, 0.09f, p * 2.2f, c, fan * 0.55f);
        drawSprite("ui/spark", cx, cy, radius * (0.9f + 0.5f * gather), c, fan * 0.5f, 0, SDL_BLENDMODE_ADD);
        struct Card {
            float x, y, size, alpha, angle, depth;
        };
        std::array<Card, kCards> cards{};
        // The squared term speeds the orbit up: 0.575 turns by p = 0.5, 1.95 by the end.
        const float spin = 2 * kPi * (0.35f * p + 1.6f * p * p);
        // Scales the orbit down to nothing, which brings the cards together at the centre.
        const float reach = 1 - easeOut(gather);
        for (int i = 0; i < kCards; ++i) {
            const float a = spin + 2 * kPi * float(i) / kCards;
            const float depth = std::sin(a);  // -1 behind, 1 in front
            const float k = 0.78f + 0.22f * (depth + 1) / 2;
            cards[size_t(i)] = {cx + std::cos(a) * radius * 0.62f * reach, cy + depth * radius * 0.2f * reach,
                                radius * 0.46f * k * (1 - 0.35f * gather), opacity * (0.55f + 0.45f * (depth + 1) / 2),
                                float(std::cos(a) * 14.0f), depth};
        }
        // Back to front, so nearer cards cover those behind. This is why the cards are collected
        // before being drawn.
        std::sort(cards.begin(), cards.end(), [](const Card& l, const Card& r) { return l.depth < r.depth; });
        // The cards vanish between p = 0.86 and 0.92, under the pick's flash, which begins at
        // 0.84.
        const float cardsAlpha = 1 - std::clamp((p - 0.86f) / 0.06f, 0.0f, 1.0f);
        for (const Card& k : cards)
            if (cardsAlpha > 0)
                drawSprite("ui/resume", k.x, k.y, k.size, Color{255, 255, 255, 255}, k.alpha * cardsAlpha * std::min(1.0f, p * 8),
                           k.angle, SDL_BLENDMODE_BLEND);
        // A few glints on the orbit while it turns.
        for (int i = 0; i < 3; ++i) {
            const float phase = float(i) / 3;
            // Three twinkles per glint over the effect, a third of a cycle apart. With p = 0.5 and
            // i = 1 the cycle is at 0.83, giving 0.5.
            const float tw = std::sin(kPi * std::fmod(p * 3 + phase, 1.0f));
            // The glints turn against the cards at half their speed.
            const float ang = 2 * kPi * phase - spin * 0.5f;
            const float size = radius * 0.12f * tw * (1 - gather);
            if (size > 0.5f)
                drawStar(cx + std::cos(ang) * radius * 0.8f, cy + std::sin(ang) * radius * 0.34f, 4, size, size * 0.28f,
                         p * kPi, c, opacity * tw);
        }
        // The pick: a ring and sparks from the centre.
        const float pop = std::clamp((p - 0.84f) / 0.16f, 0.0f, 1.0f);
        if (pop > 0) {
            const float e = easeOut(pop), fade = opacity * (1 - pop);
            drawSprite("ui/spark", cx, cy, radius * (0.5f + 0.9f * e), Color{255, 255, 255, 255}, fade, 0, SDL_BLENDMODE_ADD);
            const float r = radius * (0.2f + 0.75f * e);
            if (sprite("ui/ring", 2 * r * pixelScale_)) drawSprite("ui/ring", cx, cy, 2 * r, c, fade, 0, SDL_BLENDMODE_ADD);
            else drawAnnulus(cx, cy, r * 0.8f, radius * 0.05f, c, fade);
            for (int i = 0; i < 8; ++i) {
                const float ang = 2 * kPi * float(i) / 8 + 0.3f;
                const float d = radius * (0.15f + 0.7f * e);
                drawSprite("ui/spark", cx + d * std::cos(ang), cy + d * std::sin(ang), radius * 0.16f * (1 - pop), c, fade, 0,
                           SDL_BLENDMODE_ADD);
            }
        }
    } else {
        // Any other name is drawn as a flash, so a mistyped effect still shows something.
        if (fx != "flash") warnOnce("effect:" + fx, "unknown animation effect \"" + fx + "\" on " + n->path() + "; drawing flash");
        // A burst of light: rays turning slowly, a glow that blooms and an expanding ring, all fading.
        float fade = std::pow(1 - p, 1.2f);
        drawRays(cx, cy, 14, radius * 0.1f, radius * (0.7f + 0.7f * easeOut(p)), 0.07f, p * 0.5f, c, opacity * fade);
        drawSprite("ui/spark", cx, cy, radius * (1.4f - 0.6f * p), c, opacity * fade, 0, SDL_BLENDMODE_ADD);
        float r = radius * (0.35f + 0.9f * easeOut(p));
        if (sprite("ui/ring", 2 * r * pixelScale_))
            drawSprite("ui/ring", cx, cy, 2 * r, c, opacity * fade, 0, SDL_BLENDMODE_ADD);
        else
            drawAnnulus(cx, cy, r * 0.8f, radius * 0.06f, c, opacity * fade);
    }
}

// No particle state is kept: each particle's angle, speed and size are worked out again from the
// seed and its index, so any age can be drawn directly.
void TreeRenderer::drawBurst(Node* n, const ParticleBurst& burst, float opacity) {
    ScreenRect s = toScreen(n->worldRect());
    Vec2 ws = n->worldScale();
    float k = (std::fabs(ws.x) + std::fabs(ws.y)) / 2;
    float cx = s.x + s.w / 2, cy = s.y + s.h / 2;
    // A zero or negative duration becomes a millisecond, which avoids dividing by zero below.
    float dur = burst.duration > 0 ? burst.duration : 0.001f;
    float t = std::clamp(burst.age() / dur, 0.0f, 1.0f);
    // Speed falls linearly to zero over the burst: distance = v0 * (t - t^2 / 2) * duration.
    float travel = (t - t * t / 2) * dur;
    // Opacity starts at 0.2 of full and the rise ends at t = 0.067, while the power curve fades
    // the burst out over its whole life.
    float fade = std::pow(1 - t, 1.5f) * std::min(1.0f, t * 12 + 0.2f);
    uint32_t seed = burst.seed();
    for (int i = 0; i < std::max(0, burst.count); ++i) {
        float ang = 2 * kPi * unit(seed, uint32_t(i), 1);
        // Speeds spread from 45% to 100% of the burst's. Salts 1, 2 and 3 keep angle, speed and
        // size unrelated; changing one changes the picture a seed gives.
        float v0 = burst.speed * (0.45f + 0.55f * unit(seed, uint32_t(i), 2));
        float size = 26 * k * (0.6f + 0.7f * unit(seed, uint32_t(i), 3)) * (1 - 0.5f * t);
        float d = v0 * travel * k;
        // Canvas y is up, the screen's is down.
        drawSprite(burst.sprite, cx + d * std::cos(ang), cy - d * std::sin(ang), size, burst.color, opacity * fade, 0,
                   SDL_BLENDMODE_BLEND);
    }
}

}  // namespace plat::sdl
