#pragma once
// Where a frame differs from another, as a few rects of the canvas (logical pixels) rather than one
// rect around them all: two labels that change at the top and the bottom of a screen (a count and
// a task's progress) are two small rects to draw again, not most of the canvas between them.
// Rects that overlap are one; past kMaxRects the two whose union adds the least area become one.
#include <SDL.h>

#include <array>

namespace plat::sdl {

class Region {
public:
    static constexpr int kMaxRects = 6;

    // Takes in `r` (an empty rect adds nothing).
    void add(const SDL_Rect& r);
    void add(const Region& other);
    // Keeps only what lies within `r`.
    void clipTo(const SDL_Rect& r);
    // Whether `r` overlaps any of its rects.
    bool touches(const SDL_Rect& r) const;
    // Grows every rect that `r` overlaps to take `r` in whole; true when that changed anything.
    bool takeInWhere(const SDL_Rect& r);

    bool empty() const { return count_ == 0; }
    int size() const { return count_; }
    const SDL_Rect& operator[](int i) const { return rects_[size_t(i)]; }
    const SDL_Rect* begin() const { return rects_.data(); }
    const SDL_Rect* end() const { return rects_.data() + count_; }
    // The sum of the rects' areas (they never overlap).
    double area() const;

private:
    // Merges rects that overlap until none does, and the closest pairs while there are too many.
    void settle();
    std::array<SDL_Rect, kMaxRects + 1> rects_{};
    int count_ = 0;
};

}  // namespace plat::sdl
