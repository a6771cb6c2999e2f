// The desktop host: the loop runs in main until the game ends, saves are made durable with fsync
// and the folder sync, faults show in a message box.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/sdl/Shell.h"

namespace plat::sdl::shell {

int drive(std::unique_ptr<LoopBody> body) {
    while (body->step()) {
    }
    return body->finish();
}

bool pacesFrames() { return true; }

FileSync& fileSync() { return FileSync::system(); }

void showError(const std::string& title, const std::string& message) {
    std::cerr << title << ": " << message << '\n';
    auto headless = [](const char* driver) {
        return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
    };
    if (const char* current = SDL_GetCurrentVideoDriver()) {
        if (!headless(current)) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
        return;
    }
    // No video yet: a box is still worth a try where a display exists; it fails harmlessly otherwise.
    if (!headless(std::getenv("SDL_VIDEODRIVER")) && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")))
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

void ended(int) {}

bool hasKeyboard() { return true; }

// The clips are made at this rate, so nothing is resampled.
int audioRate() { return 22050; }

// The raster worker has a thread here.
bool submitRaster(uint32_t, const std::string&, int, int) { return false; }
bool readyRaster(uint32_t&, int&, int&) { return false; }
void copyRaster(uint32_t, void*) {}

}  // namespace plat::sdl::shell
