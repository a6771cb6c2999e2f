#pragma once
// What differs between the hosts the SDL backend runs in: a desktop window or a browser page. Each
// host is one source file chosen by the build (sdl/desktop/ or web/), never a condition in the
// game's code. The game, the seam and the rest of the backend are the same on both.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/FileSync.h"
#include "platform/FolderLock.h"
#include "platform/SaveFiles.h"

namespace plat::sdl {

// A font file and the face inside it (a .ttc holds several).
struct FontFace {
    std::string file;
    int index = 0;
};

namespace shell {

// The program's frames: step() runs one and is false once the run is over; finish() then gives
// the run's exit status. shown() is whether any frame has been presented yet (a start's first steps
// may wait for what its first frame shows).
class LoopBody {
public:
    virtual ~LoopBody() = default;
    virtual bool step() = 0;
    virtual int finish() = 0;
    virtual bool shown() const { return true; }
};

// Runs `body` to its end. The desktop calls it in a loop and returns the status. The browser calls
// it from its animation frames and returns at once (main returns; the body lives on the heap) and,
// at the end, tells the page through ended().
int drive(std::unique_ptr<LoopBody> body);
// What drive() returns while the frames go on without it (the browser).
constexpr int kStillRunning = -1;

// Whether the loop keeps to the frame rate itself (the desktop) or the host calls each frame at its
// own rate (the browser's animation frames).
bool pacesFrames();

// The window's renderer has been made (its GL context is current): the host may fit that context
// to how its frames are drawn. Nothing to do on the desktop.
void rendererMade();

// Runs `fn` in a task of its own soon after the current one where the host's frames are its tasks
// (the browser: a frame's task and the work after it are then each shorter for the page's thread),
// else at once.
void runSoon(std::function<void()> fn);

// The steps that make the store's writes durable on this host.
FileSync& fileSync();

// One game per data folder: claims `folder` for the rest of the program's life before the save is
// read (the desktop holds a plat::FolderLock; the browser's page keeps a second tab of the same save
// out by itself, so its game always holds the folder). `err` is set when the claim failed.
FolderLock::State claimDataFolder(const std::filesystem::path& folder, int& err);

// How the save's files reach the player and come back (the settings dialog's export and import),
// for the game whose data folder is `dataDir`.
std::unique_ptr<SaveFiles> saveFiles(const std::filesystem::path& dataDir);

// A fault that stops the game: stderr always, and a message box (desktop) or the page (browser).
void showError(const std::string& title, const std::string& message);

// A question before the game closes, with two answers: true for `yes`. A message box on the
// desktop; false at once where no one can answer (no display, the browser), after printing it.
bool ask(const std::string& title, const std::string& message, const std::string& yes, const std::string& no);

// Calls `handler` whenever the host puts the game in the background where its frames stop (the
// browser's page hidden: a tab switched, the phone locked, the page closing). The desktop's frames
// never stop, so it never calls it.
void onBackground(std::function<void()> handler);

// The game has ended with `status` (the player refused consent, a script ran out, a fault, a
// refused command line): the page says so and offers to start again; the desktop has nothing to do.
void ended(int status);

// Whether the player has a keyboard: without one the keyboard hints are hidden.
bool hasKeyboard();

// The rate the sound device plays at, so clips are made for it once rather than at every frame.
int audioRate();

// SVG rasters the host makes away from the program's thread, where the program has no threads of
// its own (the browser: its own SVG decoder, and a worker that reads the pixels back). submitRaster
// hands one over under `id` (false: this host cannot, and the caller makes it itself); readyRaster
// names a finished one and its size (0 x 0: the host could not read it), which copyRaster then
// writes into `pixels` (`w` * `h` RGBA pixels, rows `w` * 4 bytes apart) and forgets. The desktop
// runs a thread of its own for them and offers none. `opening`: a picture of the first frame, asked
// for before anything is shown, which the host may read with others in one long piece of its
// thread; after that it keeps each piece short, as the frames run between them.
bool submitRaster(uint32_t id, const std::string& svg, int pw, int ph, bool opening = false);
bool readyRaster(uint32_t& id, int& w, int& h);
void copyRaster(uint32_t id, void* pixels);
// Rows [row0, row0 + rows) of a finished raster into `pixels` (the whole raster's first row, as
// for copyRaster), the raster kept; copyRaster(id, nullptr) forgets it after its last rows.
void copyRasterRows(uint32_t id, void* pixels, int row0, int rows);

// Sound clips the host decodes away from the program's thread, where the program has no threads
// of its own (the browser: its own audio decoder, which also resamples to the device's rate). The
// mixer's own decoder runs on the thread that draws the frames; at a phone's speed a one-second clip
// took 25-35 ms there and a music loop a quarter of a second. submitSound hands a clip's file bytes
// over under `id` (false: this host cannot, and the caller decodes it itself); readySound names a
// finished one and its length in sample frames (0: the host could not read it, and it is
// forgotten), which copySound then writes into `samples` (`frames` * `channels` 16-bit samples,
// interleaved, at `rate`, as submitSound asked) and forgets. The desktop decodes its clips itself.
bool submitSound(uint32_t id, const std::string& bytes, int rate, int channels);
bool readySound(uint32_t& id, int& frames);
void copySound(uint32_t id, int16_t* samples);

// The text face, its bold face and the colour emoji face this host offers; none where missing.
struct Faces {
    std::optional<FontFace> regular, bold, emoji;
};
Faces systemFaces();

}  // namespace shell
}  // namespace plat::sdl
