#include "platform/sdl/SdlCommon.h"

#include <iostream>
#include <mutex>
#include <set>

#include "platform/sdl/RenderStats.h"

namespace plat::sdl {

namespace {
RenderStats gStats;
}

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
