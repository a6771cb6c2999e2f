// The browser host: frames come from the page's animation frames, the data folder lives in
// IndexedDB and a save is durable once its write there has completed, the faces are the subsets
// packed with the game, and faults and the end of the game are shown in the page (web/index.html
// holds the other half of each of these).
#include <emscripten.h>

#include <cerrno>
#include <iostream>

#include "platform/Engine.h"
#include "platform/sdl/SdlCommon.h"
#include "platform/sdl/Shell.h"

namespace plat::sdl::shell {

namespace {

// The folder steps of the store ask the page to write the data folder back to IndexedDB; the page
// merges requests that overlap one in flight into one more write after it. The file system has no
// hard links, so the store copies instead.
class IndexedDbSync : public FileSync {
public:
    int syncFile(int, const std::filesystem::path&) override { return 0; }
    int syncFolder(const std::filesystem::path&) override {
        EM_ASM({ if (Module.quenPersist) Module.quenPersist(); });
        return 0;
    }
    int link(const std::filesystem::path&, const std::filesystem::path&) override { return ENOTSUP; }
};

// Each frame's time in the game (input, the engine's frame, the drawing calls) goes to the page,
// which keeps the first frame's moment and the recent frames for measurements.
void frame(void* arg) {
    auto* body = static_cast<LoopBody*>(arg);
    const double start = emscripten_get_now();
    const bool more = body->step();
    EM_ASM({ if (Module.quenFrame) Module.quenFrame($0); }, emscripten_get_now() - start);
    if (more) return;
    emscripten_cancel_main_loop();
    const int status = body->finish();
    delete body;
    ended(status);
}

}  // namespace

int drive(std::unique_ptr<LoopBody> body) {
    // 0 frames per second: at the page's animation frames. No simulated endless loop, so `main`
    // returns normally and its locals go; the body lives on in the heap.
    emscripten_set_main_loop_arg(frame, body.release(), 0, 0);
    return kStillRunning;
}

bool pacesFrames() { return false; }

FolderLock::State claimDataFolder(const std::filesystem::path&, int& err) {
    err = 0;
    return FolderLock::State::Held;
}

FileSync& fileSync() {
    static IndexedDbSync sync;
    return sync;
}

void showError(const std::string& title, const std::string& message) {
    std::cerr << title << ": " << message << '\n';
    EM_ASM({ if (Module.quenError) Module.quenError(UTF8ToString($0), UTF8ToString($1)); }, title.c_str(),
           message.c_str());
}

bool ask(const std::string& title, const std::string& message, const std::string&, const std::string&) {
    std::cerr << title << ": " << message << '\n';
    return false;
}

namespace {
std::function<void()>& backgroundHandler() {
    static std::function<void()> handler;
    return handler;
}
}  // namespace

void onBackground(std::function<void()> handler) { backgroundHandler() = std::move(handler); }

void ended(int status) {
    EM_ASM({ if (Module.quenEnded) Module.quenEnded($0); }, status);
}

bool hasKeyboard() {
    return EM_ASM_INT({ return Module.quenHasKeyboard ? (Module.quenHasKeyboard() ? 1 : 0) : 1; }) != 0;
}

int audioRate() {
    const int rate = EM_ASM_INT({ return Module.quenAudioRate || 0; });
    return rate > 0 ? rate : 48000;
}

Faces systemFaces() {
    Faces f;
    f.regular = FontFace{"/fonts/text-regular.otf", 0};
    f.bold = FontFace{"/fonts/text-bold.otf", 0};
    f.emoji = FontFace{"/fonts/emoji.ttf", 0};
    return f;
}

}  // namespace plat::sdl::shell

// The page pauses the sound while it is hidden and resumes it when it is shown again. Hidden, the
// page gets no more frames (and may be closed next): the game's background handler runs then.
extern "C" EMSCRIPTEN_KEEPALIVE void quen_pause_audio(int paused) {
    plat::sdl::pauseAudio(paused != 0);
    if (paused)
        if (const auto& handler = plat::sdl::shell::backgroundHandler()) handler();
}

// The browser's back gesture: closes the topmost dialog as Escape does (every key listener is asked
// in turn, so the chat game closes its own boxes). 1 when something took it; 0 when nothing was open
// to close, and the page may let the gesture leave.
extern "C" EMSCRIPTEN_KEEPALIVE int quen_close_topmost() { return plat::engine().key("escape") ? 1 : 0; }
