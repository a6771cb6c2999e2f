#pragma once
// The game's one source of chance. Ranges are mapped from the engine by our own code (not by
// std::uniform_*_distribution, whose results differ between standard libraries), so a seed replays a
// whole run on any machine.
#include <cstdint>
#include <random>

namespace plat {

namespace detail {
// The mappings from raw 32-bit draws to ranges, apart from the engine so that tests can feed them
// chosen draws (the extremes, a draw that must be rejected).

// Whole number in [lo, hi) by rejection: draws from the uneven tail of the 32-bit space are thrown
// away, so every value is equally likely. `draw` is called until a draw is accepted.
template <class Draw>
int rangeFromDraws(int lo, int hi, Draw&& draw) {
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);  // 1 .. 2^32-1
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t x;
    do {
        x = static_cast<uint32_t>(draw());
    } while (x >= limit);
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(x % span));
}

// Float in [lo, hi]: draw 0 gives lo and draw 2^32-1 gives hi exactly.
float floatFromDraw(float lo, float hi, uint32_t x);
}  // namespace detail

class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(static_cast<uint32_t>(seed ^ (seed >> 32))) {}

    void reseed(uint64_t seed) { engine_.seed(static_cast<uint32_t>(seed ^ (seed >> 32))); }

    // Whole number in [lo, hi): the upper bound is excluded; hi <= lo gives lo.
    int range(int lo, int hi);
    // Float in [lo, hi]: both ends included.
    float range(float lo, float hi);
    // Seed for a fresh generator (the shuffles make one per call), drawn from this engine so that a
    // seeded run stays reproducible.
    uint32_t freshSeed() { return engine_(); }
    uint32_t next() { return engine_(); }

private:
    std::mt19937 engine_;
};

// A small generator for streams that are made often and draw little, such as the random stream of one
// duel: starting it costs a few operations where the game's generator fills a large state. Same
// range mappings as Random, so its draws read alike.
class StreamRandom {
public:
    explicit StreamRandom(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed) {
        // splitmix64 spreads the seed over the state, so neighbouring seeds give unrelated streams.
        uint64_t z = seed + 0x9e3779b97f4a7c15ull;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        state_ = z ^ (z >> 31);
        inc_ = (seed << 1) | 1u;
    }
    // PCG32 (XSH RR).
    uint32_t next() {
        const uint64_t old = state_;
        state_ = old * 6364136223846793005ull + inc_;
        const uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
        const uint32_t rot = uint32_t(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    int range(int lo, int hi) {
        return detail::rangeFromDraws(lo, hi, [this] { return next(); });
    }
    float range(float lo, float hi) { return detail::floatFromDraw(lo, hi, next()); }

private:
    uint64_t state_ = 0, inc_ = 1;
};

}  // namespace plat
