// The game's program: reads the command line, sets up the platform services, loads the scene and
// runs it in a window or headless under a script. See README.md and docs/automation.md.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "App/App.h"
#include "Programs/main_save.h"
#include "Rules/TableCheck.h"
#include "platform/Automation.h"
#include "platform/DesktopHost.h"
#include "platform/Engine.h"
#include "platform/Host.h"
#include "platform/Node.h"
#include "platform/PrefStore.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SaveFiles.h"
#include "platform/Sound.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/Template.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/Shell.h"

#ifndef QUEN_DEFAULT_ASSETS
#define QUEN_DEFAULT_ASSETS "assets"
#endif

namespace fs = std::filesystem;

namespace {

#ifndef QUEN_VERSION
#define QUEN_VERSION "0"
#endif

const char* kUsage = "usage: quen [OPTION]...   (quen --help lists the options)\n";

const char* kHelp =
    "usage: quen [OPTION]...\n"
    "Quen, an idle RPG of office life. Without options it opens the game window.\n"
    "\n"
    "  --data-dir DIR            keep the save in DIR (default ~/.local/share/Quen/Quen)\n"
    "  --assets DIR              read the game's pictures, screens and tables from DIR\n"
    "  --fullscreen              start in full screen (F11 switches while playing)\n"
    "  --windowed                start in a window (default: as the game was last left)\n"
    "  --font FILE               draw texts with FILE instead of Noto Sans CJK SC\n"
    "  --headless                run without a window or sound (for --script)\n"
    "  --script FILE             play the automation script FILE, then quit (docs/automation.md)\n"
    "  --seed N                  seed the random source, so that a run replays exactly\n"
    "  --date YYYY-MM-DD         play as if today were that date\n"
    "  --ads MODE                how the stand-in ads answer: interactive|success|skip|fail|manual\n"
    "  --debug                   switch on the game's debug mode\n"
    "  --exit-after-first-frame  present the first frame, then quit (start-up measurements)\n"
    "  --export-save FILE        write the whole save to FILE, then quit\n"
    "  --import-save FILE        check FILE and make it the save, keeping the one before; then quit\n"
    "  --version                 print the name and version, then quit\n"
    "  --help, -h                print this help, then quit\n";

struct Options {
    bool headless = false;
    bool debug = false;
    std::optional<bool> fullscreen;  // not given: as the window was last left
    bool exitAfterFirstFrame = false;  // start-up measurement: present the first frame, then quit
    std::string dataDir, assets, date, font, script, exportSave, importSave;
    std::optional<uint64_t> seed;
    std::optional<plat::AdsMode> ads;
};

int usageError(const std::string& msg) {
    std::cerr << "quen: " << msg << "\n" << kUsage;
    return 2;
}

std::optional<int> parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--debug") o.debug = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--windowed") o.fullscreen = false;
        else if (a == "--exit-after-first-frame") o.exitAfterFirstFrame = true;
        else if (a == "--help" || a == "-h") { std::cout << kHelp; return 0; }
        else if (a == "--version") { std::cout << "Quen " QUEN_VERSION "\n"; return 0; }
        else if (a == "--data-dir") { if (!value(o.dataDir)) return usageError("--data-dir needs a folder"); }
        else if (a == "--assets") { if (!value(o.assets)) return usageError("--assets needs a folder"); }
        else if (a == "--font") { if (!value(o.font)) return usageError("--font needs a file"); }
        else if (a == "--script") { if (!value(o.script)) return usageError("--script needs a file"); }
        else if (a == "--export-save") { if (!value(o.exportSave)) return usageError("--export-save needs a file"); }
        else if (a == "--import-save") { if (!value(o.importSave)) return usageError("--import-save needs a file"); }
        else if (a == "--date") {
            if (!value(o.date) || !plat::parseDate(o.date)) return usageError("--date needs a date YYYY-MM-DD");
        } else if (a == "--seed") {
            if (!value(v)) return usageError("--seed needs a number");
            try {
                size_t used = 0;
                o.seed = std::stoull(v, &used);
                if (used != v.size()) throw std::invalid_argument(v);
            } catch (...) {
                return usageError("--seed needs a whole number, not '" + v + "'");
            }
        } else if (a == "--ads") {
            plat::AdsMode m;
            if (!value(v) || !plat::parseAdsMode(v, m)) return usageError("--ads needs interactive|success|skip|fail|manual");
            o.ads = m;
        } else {
            return usageError("unknown option '" + a + "'");
        }
    }
    return std::nullopt;
}

fs::path defaultDataDir() {
    // Where SDL keeps preferences on desktop Linux: $XDG_DATA_HOME/Quen/Quen, else ~/.local/share/...
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "Quen" / "Quen";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local/share/Quen/Quen";
    return fs::current_path() / "quen-data";
}

// The asset folder found from the binary's own place, so that an installed game runs from any
// folder and any prefix: beside it, <prefix>/share/quen of an install to <prefix>/bin, the source
// tree's assets of a build folder inside it; then the source tree it was built from.
fs::path findAssets(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0);
    const fs::path bin = exe.parent_path();
    for (fs::path p : {bin / "assets", bin.parent_path() / "share" / "quen", bin.parent_path() / "assets",
                       fs::path(QUEN_DEFAULT_ASSETS), fs::current_path() / "assets"})
        if (fs::exists(p / "screens" / "scene.json")) return p;
    return QUEN_DEFAULT_ASSETS;
}

void startupFailure(bool window, const std::string& title, const std::string& msg) {
    if (window) plat::sdl::shell::showError(title, msg);
    else std::cerr << "quen: " << title << ": " << msg << "\n";
}

// Runs `body`; a broken table or template found on the way stops the game with status 2 and one
// message. Returns -1 when `body` ran through.
template <class F>
int stopOnDataFault(bool window, F&& body) {
    try {
        body();
    } catch (const Quen::rules::TableError& e) {
        startupFailure(window, "数据表错误", e.what());
        return 2;
    } catch (const plat::TemplateError& e) {
        startupFailure(window, "界面模板错误", e.what());
        return 2;
    }
    return -1;
}

// The last try to save as the game ends. While it is refused, the player is told before the window
// closes and may free space (or fix the folder's rights) and try again; without a window the words
// go to stderr.
void saveBeforeClosing(bool window) {
    for (;;) {
        const std::string unsaved = Quen::App::saveAtQuit();
        if (unsaved.empty()) return;
        if (!window) {
            std::cerr << "quen: " << unsaved << "\n";
            return;
        }
        if (!plat::sdl::shell::ask("进度未能保存", unsaved, "再试一次", "不保存，退出")) return;
    }
}

// Hides every node called `name` under `node`.
void hideNamed(plat::Node& node, const std::string& name) {
    if (node.name() == name) node.hide();
    for (auto& child : node.children()) hideNamed(*child, name);
}

// What the command line and the machine change in a built scene: the debug switch, and no keyboard
// hints on a phone.
void fitScene(plat::Node& scene, bool window, bool debug) {
    if (debug && Quen::App::Instance()) Quen::App::Instance()->isDebug = true;
    if (window && !plat::sdl::shell::hasKeyboard()) hideNamed(scene, "txt_key_hint");
}

// Everything a run of the game holds, on the heap: in the browser the frames go on after `main`
// has returned, so nothing they use may live in its locals.
struct Session {
    std::unique_ptr<plat::PrefStore> prefs;
    std::unique_ptr<plat::Random> random;
    std::unique_ptr<plat::Resources> resources;
    std::unique_ptr<plat::AudioBackend> audio;
    std::unique_ptr<plat::DesktopHost> host;
    std::unique_ptr<plat::ScriptRunner> runner;
    std::unique_ptr<plat::sdl::Shooter> shooter;
    std::unique_ptr<plat::SaveFiles> saveFiles;
    std::unique_ptr<plat::StagedScene> staged;  // the window's scene while it is being built
    plat::sdl::WindowOptions wopt;
    bool scripted = false;
    bool restartDue = false;  // the game asked to start again on the store on disk (an import)
};

// Runs a restart the game asked for, between two frames: never inside one, as the scene it rebuilds
// holds the button that asked.
void restartIfDue(Session& s) {
    if (!s.restartDue) return;
    s.restartDue = false;
    auto& hooks = s.runner->hooks();
    std::string err;
    if (!hooks.restart || !hooks.restart(hooks, err)) plat::sdl::shell::showError("无法重新开始游戏", err);
}

// The game in its window, one frame per step: the script (if any) starts after the first frame and
// advances between frames; its end, a refused consent or a closed window end the run.
class WindowRun : public plat::sdl::shell::LoopBody {
public:
    explicit WindowRun(std::unique_ptr<Session> s) : s_(std::move(s)) {
        loop_ = std::make_unique<plat::sdl::WindowLoop>(plat::engine(), s_->wopt);
        loop_->setSelfPaced(plat::sdl::shell::pacesFrames());
    }

    bool step() override {
        if (!loop_->opened()) {
            rc_ = 1;
            return false;
        }
        bool more = true;
        fault_ = stopOnDataFault(true, [&] { more = loop_->step([&](float) { beforeFrame(); }); });
        return fault_ < 0 && more;
    }

    bool shown() const override { return loop_ && loop_->presented() > 0; }

    int finish() override {
        if (fault_ < 0) saveBeforeClosing(true);  // the window still up behind the question
        loop_.reset();  // the window closes, SDL is torn down
        if (fault_ >= 0) return fault_;
        return rc_ != 0 ? rc_ : status_;
    }

private:
    void beforeFrame() {
        auto& runner = *s_->runner;
        restartIfDue(*s_);
        if (first_) { first_ = false; return; }  // the script starts after the first frame
        if (!s_->scripted || runner.finished()) return;
        if (waitFrames_ > 0) { --waitFrames_; return; }
        waitFrames_ = runner.step();
        if (runner.finished()) {
            status_ = runner.status();
            if (status_ != 0) std::cerr << runner.error() << "\n";
            plat::engine().requestQuit();
        }
    }

    std::unique_ptr<Session> s_;
    std::unique_ptr<plat::sdl::WindowLoop> loop_;
    int status_ = 0, waitFrames_ = 0, rc_ = 0, fault_ = -1;
    bool first_ = true;
};

int run(int argc, char** argv) {
    Options opt;
    if (auto rc = parseArgs(argc, argv, opt)) return *rc;

    fs::path dataDir = opt.dataDir.empty() ? defaultDataDir() : fs::path(opt.dataDir);
    const bool saveCommand = !opt.exportSave.empty() || !opt.importSave.empty();
    if (saveCommand) {
        if (!opt.exportSave.empty() && !opt.importSave.empty())
            return usageError("--export-save and --import-save are two runs");
        if (!opt.script.empty() || opt.exitAfterFirstFrame)
            return usageError("--export-save and --import-save run without the game");
    }
    // One game per data folder, and no export or import beside a running game: the first holds the
    // folder until it ends; a second start says so and leaves the save alone.
    int lockErr = 0;
    switch (plat::sdl::shell::claimDataFolder(dataDir, lockErr)) {
        case plat::FolderLock::State::Held: break;
        case plat::FolderLock::State::InUse:
            if (saveCommand) {
                std::cerr << "quen: the game is running on " << dataDir.string()
                          << "; close it first (nothing was changed)\n";
            } else {
                startupFailure(!opt.headless, "游戏已在运行",
                               "这份存档已经在另一个窗口里打开了，请回到那个窗口继续游戏。\n同一份存档同时只能打开一个游戏，"
                               "否则两边的进度会互相覆盖。\n存档目录：" + dataDir.string());
            }
            return 2;
        case plat::FolderLock::State::Failed:
            // A file system without locks (or a folder the game cannot open, which the store reports
            // itself): the game goes on as before, unguarded.
            std::clog << "[quen] the data folder " << dataDir.string()
                      << " cannot be locked: " << std::strerror(lockErr) << "\n";
            break;
    }
    if (saveCommand)
        return opt.exportSave.empty() ? quen_cli::importSave(dataDir, opt.importSave, std::cout, std::cerr)
                                      : quen_cli::exportSave(dataDir, opt.exportSave, std::cout, std::cerr);

    std::string scriptText;
    std::vector<plat::ScriptCommand> script;
    if (!opt.script.empty()) {
        std::ifstream in(opt.script, std::ios::binary);
        if (!in) return usageError("cannot read script '" + opt.script + "'");
        std::ostringstream ss;
        ss << in.rdbuf();
        try {
            script = plat::parseScript(ss.str());
        } catch (const std::invalid_argument& e) {
            std::cerr << e.what() << "\n";
            return 2;
        }
    }
    bool window = !opt.headless;
    if (opt.exitAfterFirstFrame && !window) return usageError("--exit-after-first-frame needs a window");
    fs::path assets = opt.assets.empty() ? findAssets(argv[0]) : fs::path(opt.assets);
    if (!fs::is_directory(assets)) return usageError("no asset folder '" + assets.string() + "'");

    uint64_t seed = opt.seed.value_or(
        uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
    auto& engine = plat::engine();
    auto& sv = engine.services;
    sv.log = [](const std::string& line) { std::clog << "[quen] " << line << "\n"; };
    sv.log("seed " + std::to_string(seed));
    sv.log("assets " + assets.string());

    auto session = std::make_unique<Session>();
    Session& s = *session;
    s.scripted = !opt.script.empty();
    try {
        s.prefs = std::make_unique<plat::PrefStore>(dataDir, plat::sdl::shell::fileSync());
    } catch (const std::exception& e) {
        startupFailure(window, "存档目录不可用", e.what());
        return 2;
    }
    s.random = std::make_unique<plat::Random>(seed);
    s.resources = std::make_unique<plat::Resources>(assets);
    if (window) s.audio = plat::sdl::makeDeferredAudio(*s.resources);
    else s.audio = std::make_unique<plat::RecordingAudio>();
    plat::AdsMode adsMode = opt.ads.value_or(window ? plat::AdsMode::Interactive : plat::AdsMode::Manual);
    s.host = std::make_unique<plat::DesktopHost>(adsMode);

    sv.prefs = s.prefs.get();
    sv.random = s.random.get();
    sv.resources = s.resources.get();
    sv.audio = s.audio.get();
    sv.host = s.host.get();
    sv.today = opt.date.empty() ? plat::todayLocal() : *plat::parseDate(opt.date);
    sv.quit = [&engine] {
        engine.services.log("quit");
        engine.requestQuit();
    };
    sv.uiSoundEnabled = [] { return Quen::App::is_sound() == 1; };
    // Frames stop in the background (a hidden page): a waiting or refused save is written then.
    plat::sdl::shell::onBackground([] { Quen::App::retryRefusedSave(/*now=*/true); });
    // The browser writes a save in a task of its own after the frame; the desktop at once.
    sv.later = plat::sdl::shell::runSoon;
    sv.version = QUEN_VERSION;
    s.saveFiles = plat::sdl::shell::saveFiles(dataDir);
    sv.saveFiles = s.saveFiles.get();
    sv.restart = [&s] { s.restartDue = true; };
    if (std::string notice = s.prefs->takeNotice(); !notice.empty()) Quen::App::startupNotices.push_back(notice);

    // A window draws its first frame with only the screens it shows (the cover, the consent) and
    // builds the rest over the next frames, before the game starts; without a window the whole scene
    // is built at once.
    plat::Node* scene = nullptr;
    try {
        if (window) {
            s.staged = std::make_unique<plat::StagedScene>(*s.resources, "screens/scene");
            scene = s.staged->root();
            Quen::App::dressFirstFrame(*scene);
        } else {
            scene = plat::loadScene(*s.resources, "screens/scene");
        }
    } catch (const std::exception& e) {
        startupFailure(window, "界面模板错误", e.what());
        return 2;
    }
    fitScene(*scene, window, opt.debug);
    if (window)
        s.wopt.buildScene = [&s, debug = opt.debug](double budget) {
            const auto start = std::chrono::steady_clock::now();
            while (s.staged->step())
                if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= budget)
                    return false;
            fitScene(*s.staged->finish(), true, debug);
            s.staged.reset();
            return true;
        };

    plat::ScriptRunner::Hooks hooks;
    hooks.prefs = s.prefs.get();
    hooks.host = s.host->scripted();
    hooks.sceneRoot = scene;
    hooks.quitRequested = [&engine] { return engine.quitRequested(); };
    hooks.prefDefault = [](const std::string& key) -> std::optional<std::string> {
        if (auto d = Quen::App::defaultOf(key)) return std::to_string(*d);
        return std::nullopt;
    };
    // The script's `restart`: the player quits and comes back on the same data folder. The store is
    // read again from disk and the scene rebuilt; host, audio, random source and date stay. It holds
    // only what lives on the heap or by value, as the browser's loop outlives this function.
    hooks.restart = [&engine, &s, dataDir, window, debug = opt.debug](plat::ScriptRunner::Hooks& h,
                                                                      std::string& err) {
        plat::Node* fresh = nullptr;
        try {
            engine.resetScene();
            s.prefs->save();
            // A failed read keeps the old store.
            s.prefs = std::make_unique<plat::PrefStore>(dataDir, plat::sdl::shell::fileSync());
            engine.services.prefs = s.prefs.get();
            if (std::string notice = s.prefs->takeNotice(); !notice.empty()) Quen::App::startupNotices.push_back(notice);
            s.resources->clearPrefabs();
            fresh = plat::loadScene(*s.resources, "screens/scene");
        } catch (const std::exception& e) {
            err = e.what();
            return false;
        }
        fitScene(*fresh, window, debug);
        h.prefs = s.prefs.get();
        h.sceneRoot = fresh;
        return true;
    };
    s.wopt.fontFile = opt.font;
    s.wopt.fullscreen = opt.fullscreen;
    s.wopt.placementFile = dataDir / "window.json";
    if (opt.exitAfterFirstFrame) s.wopt.maxFrames = 1;
    hooks.shot = [&engine, &s](const std::string& file, std::string& err) {
        if (!s.shooter) s.shooter = std::make_unique<plat::sdl::Shooter>(s.wopt);
        return s.shooter->shot(engine, file, err);
    };
    s.runner = std::make_unique<plat::ScriptRunner>(std::move(script), hooks, std::cout);

    if (!window) {
        auto& runner = *s.runner;
        // The first frame reads the tables and starts the game; a broken table stops here with status 2.
        auto runFrame = [&](float dt) { return stopOnDataFault(window, [&] { engine.frame(dt); }); };
        if (int rc = runFrame(1.0f / 60); rc >= 0) return rc;
        while (s.scripted && !runner.finished() && !engine.quitRequested()) {
            int frames = runner.step();
            for (int i = 0; i < frames && !engine.quitRequested(); ++i) {
                restartIfDue(s);
                if (int rc = runFrame(1.0f / 60); rc >= 0) return rc;
            }
        }
        if (runner.status() != 0) std::cerr << runner.error() << "\n";
        saveBeforeClosing(false);
        return runner.status();
    }
    return plat::sdl::shell::drive(std::make_unique<WindowRun>(std::move(session)));
}

}  // namespace

int main(int argc, char** argv) {
    const int status = run(argc, argv);
    if (status == plat::sdl::shell::kStillRunning) return 0;  // the host's frames go on
    plat::sdl::shell::ended(status);
    return status;
}
