/*
 * Holds process-wide state of the SDL backend: the frame counters, the count of destroyed textures
 * and the keys of warnings already printed. The texture count is atomic and warnOnce locks, but
 * gStats has no lock of its own.
 */
#include "platform/sdl/SdlCommon.h"

#include <atomic>
#include <iostream>
#include <mutex>
#include <set>

#include "platform/sdl/RenderStats.h"

namespace plat::sdl {

namespace {
RenderStats gStats;
std::atomic<uint64_t> gTexturesDestroyed{0};
}  // namespace

uint64_t texturesDestroyed() { return gTexturesDestroyed.load(std::memory_order_relaxed); }
void countTextureDestroyed() { gTexturesDestroyed.fetch_add(1, std::memory_order_relaxed); }

void warnOnce(const std::string& key, const std::string& message) {
    static std::mutex m;
    static std::set<std::string> seen;
    std::lock_guard lk(m);
    if (seen.insert(key).second) std::cerr << "quen: " << message << '\n';
}

RenderStats& mutableStats() { return gStats; }
const RenderStats& renderStats() { return gStats; }
void resetRenderStats() { gStats = RenderStats{}; }

}  // namespace plat::sdl
