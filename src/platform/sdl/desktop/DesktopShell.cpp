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

void rendererMade() {}

void runSoon(std::function<void()> fn) { fn(); }

FileSync& fileSync() { return FileSync::system(); }

// The player copies the exported file from the data folder, and puts a save to import there under
// the same name.
std::unique_ptr<SaveFiles> saveFiles(const std::filesystem::path& dataDir) {
    return std::make_unique<FolderSaveFiles>(dataDir, "quen-save.json");
}

FolderLock::State claimDataFolder(const std::filesystem::path& folder, int& err) {
    static std::unique_ptr<FolderLock> held;  // released by the kernel when the program ends
    auto lock = std::make_unique<FolderLock>(folder);
    err = lock->error();
    const FolderLock::State state = lock->state();
    if (state == FolderLock::State::Held) held = std::move(lock);
    return state;
}

namespace {

// Whether a message box can be shown: a video system that draws (or, before SDL's video starts, a
// display to open one on). A box that fails anyway fails harmlessly.
bool canShowBox() {
    auto headless = [](const char* driver) {
        return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
    };
    if (const char* current = SDL_GetCurrentVideoDriver()) return !headless(current);
    return !headless(std::getenv("SDL_VIDEODRIVER")) && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"));
}

}  // namespace

void showError(const std::string& title, const std::string& message) {
    std::cerr << title << ": " << message << '\n';
    if (canShowBox()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

bool ask(const std::string& title, const std::string& message, const std::string& yes, const std::string& no) {
    std::cerr << title << ": " << message << '\n';
    if (!canShowBox()) return false;
    // Enter takes the first answer, Escape the second; SDL lists them right to left.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, no.c_str()},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, yes.c_str()},
    };
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING, nullptr, title.c_str(), message.c_str(),
                                 2, buttons, nullptr};
    int chosen = 0;
    return SDL_ShowMessageBox(&box, &chosen) == 0 && chosen == 1;
}

void onBackground(std::function<void()>) {}

void ended(int) {}

bool hasKeyboard() { return true; }

// The clips are made at this rate, so nothing is resampled.
int audioRate() { return 22050; }

// The raster worker has a thread here.
bool submitRaster(uint32_t, const std::string&, int, int, bool) { return false; }
bool readyRaster(uint32_t&, int&, int&) { return false; }
void copyRaster(uint32_t, void*) {}
void copyRasterRows(uint32_t, void*, int, int) {}

// The clips are read where they are played; a WAVE file at the device's rate is only copied.
bool submitSound(uint32_t, const std::string&, int, int) { return false; }
bool readySound(uint32_t&, int&) { return false; }
void copySound(uint32_t, int16_t*) {}

}  // namespace plat::sdl::shell
