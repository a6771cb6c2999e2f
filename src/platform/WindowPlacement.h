#pragma once
// Where the game's window was, how big, and whether full screen, remembered between runs in
// `window.json` in the data folder: beside the save, never in it, so a save carried to another
// machine brings no screen layout along.
#include <filesystem>
#include <optional>
#include <vector>

namespace plat {

struct WindowPlacement {
    // Top-left corner in screen coordinates; absent where the system gives windows no position
    // (the window is then centred).
    std::optional<int> x, y;
    // The size in the window state (not full screen, not maximised), in screen coordinates.
    int width = 450, height = 800;
    bool fullscreen = false;
    bool maximized = false;

    bool operator==(const WindowPlacement&) const = default;
};

// A display's usable area in screen coordinates.
struct DisplayArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// The placement in `file`; nullopt when there is none or it is not one (the window then opens at
// its defaults, and nothing is told: it is a comfort, not progress).
std::optional<WindowPlacement> readPlacement(const std::filesystem::path& file);
// Writes it atomically; false when the system refuses (the next start opens at the defaults).
bool writePlacement(const std::filesystem::path& file, const WindowPlacement& placement);

// `placement` made to suit the displays attached now: a size within the largest display, and no
// position (centred) unless the middle of the window's top edge lies on a display, so a window left
// on a monitor since unplugged comes back into view. No displays known: unchanged.
WindowPlacement fitToDisplays(WindowPlacement placement, const std::vector<DisplayArea>& displays);

}  // namespace plat
