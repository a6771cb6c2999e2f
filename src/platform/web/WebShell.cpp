// The browser host: frames come from the page's animation frames, the data folder lives in
// IndexedDB and a save is durable once its write there has completed, the faces are the subsets
// packed with the game, and faults and the end of the game are shown in the page (web/index.html
// holds the other half of each of these).
#include <emscripten.h>

#include <cerrno>
#include <functional>
#include <iostream>
#include <memory>

#include "platform/Engine.h"
#include "platform/FileRead.h"
#include "platform/sdl/RenderStats.h"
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

// The page's file chooser answers through quen_file_chosen; the file's bytes wait in this file.
constexpr const char* kChosenFile = "/transfer/chosen";

// An offered file is a download; a chosen one comes from the page's file chooser, which the page
// opens at once: the tap that asked is still the player's gesture, which browsers require.
class PageSaveFiles : public SaveFiles {
public:
    bool offer(const std::string& name, const std::string& text) override {
        return EM_ASM_INT({
            return Module.quenOfferFile ? Module.quenOfferFile(UTF8ToString($0, $1), UTF8ToString($2)) : 0;
        }, text.data(), int(text.size()), name.c_str()) != 0;
    }
    void choose(ChosenFn done) override {
        waiting_ = std::move(done);
        EM_ASM({ if (Module.quenChooseFile) Module.quenChooseFile(); });
    }
    std::string where() const override { return "导出会下载一个存档文件；导入时选择这样的文件。"; }

    // The page's answer: 1 chosen (its bytes in kChosenFile), 0 none, 2 unreadable, 3 too large.
    void answer(int status) {
        if (!waiting_) return;
        ChosenFn done = std::move(waiting_);
        waiting_ = nullptr;
        Chosen how = status == 0 ? Chosen::Cancelled : status == 3 ? Chosen::TooLarge : Chosen::Unreadable;
        std::string text;
        if (status == 1) {
            FileRead read = readWholeFile(kChosenFile);
            std::error_code ec;
            std::filesystem::remove(kChosenFile, ec);
            if (read.ok()) how = Chosen::Read, text = std::move(read.text);
            else how = read.result == FileRead::Result::TooLarge ? Chosen::TooLarge : Chosen::Unreadable;
        }
        engine().post([done = std::move(done), how, text = std::move(text)] { done(how, text); });
    }

private:
    ChosenFn waiting_;
};

PageSaveFiles* g_pageFiles = nullptr;

// Each frame's time in the game (input, the engine's frame, the drawing calls) goes to the page,
// which keeps the first frame's moment and the recent frames for measurements; the steps before
// the first frame is presented are not frames.
void frame(void* arg) {
    auto* body = static_cast<LoopBody*>(arg);
    const double start = emscripten_get_now();
    const bool more = body->step();
    if (body->shown()) EM_ASM({ if (Module.quenFrame) Module.quenFrame($0); }, emscripten_get_now() - start);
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

void runSoon(std::function<void()> fn) {
    emscripten_async_call(
        [](void* arg) {
            std::unique_ptr<std::function<void()>> f(static_cast<std::function<void()>*>(arg));
            (*f)();
        },
        new std::function<void()>(std::move(fn)), 0);
}

FolderLock::State claimDataFolder(const std::filesystem::path&, int& err) {
    err = 0;
    return FolderLock::State::Held;
}

FileSync& fileSync() {
    static IndexedDbSync sync;
    return sync;
}

std::unique_ptr<SaveFiles> saveFiles(const std::filesystem::path&) {
    auto files = std::make_unique<PageSaveFiles>();
    g_pageFiles = files.get();
    return files;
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
    const int rate = EM_ASM_INT({ return Module.quenAudioRate ? Module.quenAudioRate() : 0; });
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

// The browser's back gesture: what Escape does (the topmost dialog closes). 1 when something took it,
// 0 when nothing did and the page may leave.
extern "C" EMSCRIPTEN_KEEPALIVE int quen_back() { return plat::engine().key("escape") ? 1 : 0; }

// For tests of the page: the frames that sent anything to the canvas (a frame that changed nothing
// leaves it as it was), and the canvas pixels the last frame drew again.
extern "C" EMSCRIPTEN_KEEPALIVE double quen_frames_sent() { return double(plat::sdl::renderStats().framesSent); }
extern "C" EMSCRIPTEN_KEEPALIVE double quen_pixels_redrawn() {
    return double(plat::sdl::renderStats().pixelsRedrawnThisFrame);
}

// The page's file chooser has answered (see PageSaveFiles::answer).
extern "C" EMSCRIPTEN_KEEPALIVE void quen_file_chosen(int status) {
    if (plat::sdl::shell::g_pageFiles) plat::sdl::shell::g_pageFiles->answer(status);
}
