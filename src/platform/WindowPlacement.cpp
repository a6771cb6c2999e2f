/*
 * Stores the window placement as a small JSON object and adapts it to the attached displays.
 * Reading rejects the whole file over a bad size or flag, but a bad position costs only the
 * position. Coordinates travel as a pair: reading, writing and fitting each keep both or neither.
 */
#include "platform/WindowPlacement.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/FileRead.h"
#include "platform/JsonRead.h"
#include "platform/PrefStore.h"

namespace plat {

namespace {

using Json = nlohmann::json;

// The smallest window in which the letterboxed canvas still shows its buttons.
constexpr int kMinWidth = 180, kMinHeight = 320;

std::optional<int> intMember(const Json& j, const char* name) {
    const auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    const auto v = it->get<int64_t>();
    // Checked before narrowing to int; it also keeps the sum in fitToDisplays small, at most
    // 1000000 + 500000 for a placement read here.
    if (v < -1000000 || v > 1000000) return std::nullopt;
    return int(v);
}

}  // namespace

std::optional<WindowPlacement> readPlacement(const std::filesystem::path& file) {
    const FileRead text = readWholeFile(file);
    if (!text.ok()) return std::nullopt;
    JsonProblem problem;
    const Json j = parseJson<Json>(text.text, problem);
    if (!j.is_object()) return std::nullopt;
    const auto width = intMember(j, "width"), height = intMember(j, "height");
    const auto fullscreen = j.find("fullscreen"), maximized = j.find("maximized");
    if (!width || !height || *width <= 0 || *height <= 0 || fullscreen == j.end() || !fullscreen->is_boolean() ||
        maximized == j.end() || !maximized->is_boolean())
        return std::nullopt;
    WindowPlacement p;
    p.width = *width;
    p.height = *height;
    p.fullscreen = fullscreen->get<bool>();
    p.maximized = maximized->get<bool>();
    p.x = intMember(j, "x");
    p.y = intMember(j, "y");
    if (!p.x || !p.y) p.x = p.y = std::nullopt;
    return p;
}

bool writePlacement(const std::filesystem::path& file, const WindowPlacement& p) {
    Json j = Json::object();
    if (p.x && p.y) {
        j["x"] = *p.x;
        j["y"] = *p.y;
    }
    j["width"] = p.width;
    j["height"] = p.height;
    j["fullscreen"] = p.fullscreen;
    j["maximized"] = p.maximized;
    // Only SaveError turns into false; another exception would reach the caller.
    try {
        atomicWriteFile(file, j.dump() + "\n");
        return true;
    } catch (const SaveError&) {
        return false;
    }
}

WindowPlacement fitToDisplays(WindowPlacement p, const std::vector<DisplayArea>& displays) {
    if (displays.empty()) return p;
    int maxW = 0, maxH = 0;
    for (const DisplayArea& d : displays) {
        maxW = std::max(maxW, d.width);
        maxH = std::max(maxH, d.height);
    }
    // std::clamp needs its lower bound no higher than its upper, hence the inner min: on a display
    // 150 wide, the width becomes 150, not 180.
    p.width = std::clamp(p.width, std::min(kMinWidth, maxW), maxW);
    p.height = std::clamp(p.height, std::min(kMinHeight, maxH), maxH);
    if (p.x && p.y) {
        // Uses the width as clamped above. With x = 1800 and width 450 the middle is 2025, off a
        // lone 1920-wide display at 0, so the position is dropped.
        const int mx = *p.x + p.width / 2, my = *p.y;
        const bool seen = std::any_of(displays.begin(), displays.end(), [&](const DisplayArea& d) {
            return mx >= d.x && mx < d.x + d.width && my >= d.y && my < d.y + d.height;
        });
        if (!seen) p.x = p.y = std::nullopt;
    }
    return p;
}

}  // namespace plat
