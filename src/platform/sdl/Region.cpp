/*
 * Keeps a small set of non-overlapping rects in a fixed array whose first count_ slots are live.
 * Adding or growing a rect can break that rule, so both paths end in settle(), which merges until
 * the rects are disjoint and at most kMaxRects.
 */
#include "platform/sdl/Region.h"

#include <utility>

namespace plat::sdl {

namespace {

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

double areaOf(const SDL_Rect& r) { return double(r.w) * double(r.h); }

}  // namespace

void Region::add(const SDL_Rect& r) {
    if (SDL_RectEmpty(&r)) return;
    // The array's one spare slot makes this write fit even at kMaxRects; settle() must then free
    // it before the next add.
    rects_[size_t(count_++)] = r;
    settle();
}

void Region::add(const Region& other) {
    for (const SDL_Rect& r : other) add(r);
}

// Compacts in place: kept never passes i, so no unread rect is overwritten. Parts of disjoint
// rects stay disjoint, so no settle() is needed.
void Region::clipTo(const SDL_Rect& r) {
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        SDL_Rect in{};
        if (SDL_IntersectRect(&rects_[size_t(i)], &r, &in)) rects_[size_t(kept++)] = in;
    }
    count_ = kept;
}

bool Region::touches(const SDL_Rect& r) const {
    for (const SDL_Rect& own : *this)
        if (SDL_HasIntersection(&own, &r)) return true;
    return false;
}

bool Region::takeInWhere(const SDL_Rect& r) {
    bool grew = false;
    for (int i = 0; i < count_; ++i) {
        SDL_Rect& own = rects_[size_t(i)];
        if (!SDL_HasIntersection(&own, &r)) continue;
        const SDL_Rect u = unite(own, r);
        if (u.x != own.x || u.y != own.y || u.w != own.w || u.h != own.h) own = u, grew = true;
    }
    // Two rects that both took in `r` now overlap each other.
    if (grew) settle();
    return grew;
}

double Region::area() const {
    double a = 0;
    for (const SDL_Rect& r : *this) a += areaOf(r);
    return a;
}

void Region::settle() {
    for (bool merged = true; merged;) {
        merged = false;
        for (int i = 0; i < count_ && !merged; ++i)
            for (int j = i + 1; j < count_ && !merged; ++j) {
                if (!SDL_HasIntersection(&rects_[size_t(i)], &rects_[size_t(j)])) continue;
                rects_[size_t(i)] = unite(rects_[size_t(i)], rects_[size_t(j)]);
                // The last rect fills the hole; as j > i, the union just stored stays put. The
                // scan restarts because that union may reach rects already passed.
                rects_[size_t(j)] = rects_[size_t(--count_)];
                merged = true;
            }
        if (merged || count_ <= kMaxRects) continue;
        // Too many apart: the pair whose union covers the least more than the two.
        int bi = 0, bj = 1;
        // Disjoint rects never give a negative extra, so -1 means no pair yet. Two 10 x 10 rects
        // side by side, 10 apart, cost 300 - 200 = 100.
        double best = -1;
        for (int i = 0; i < count_; ++i)
            for (int j = i + 1; j < count_; ++j) {
                const SDL_Rect& a = rects_[size_t(i)];
                const SDL_Rect& b = rects_[size_t(j)];
                const double extra = areaOf(unite(a, b)) - areaOf(a) - areaOf(b);
                if (best < 0 || extra < best) best = extra, bi = i, bj = j;
            }
        rects_[size_t(bi)] = unite(rects_[size_t(bi)], rects_[size_t(bj)]);
        rects_[size_t(bj)] = rects_[size_t(--count_)];
        // Goes round again, since this union may cover a third rect.
        merged = true;
    }
}

}  // namespace plat::sdl
