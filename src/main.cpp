// The game's program: reads the command line, sets up the platform services, loads the scene and
// runs it in a window or headless under a script. See README.md and docs/automation.md.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "App.h"
#include "main_save.h"
#include "Rules/TableCheck.h"
#include "platform/Automation.h"
#include "platform/DesktopHost.h"
#include "platform/Engine.h"
#include "platform/Host.h"
#include "platform/PrefStore.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Sound.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/Template.h"
#include "platform/sdl/SdlBackend.h"

#ifndef QUEN_DEFAULT_ASSETS
// Used when the build names no asset folder. It is relative, so it resolves against the working
// directory.
#define QUEN_DEFAULT_ASSETS "assets"
#endif

namespace fs = std::filesystem;

namespace {

#ifndef QUEN_VERSION
// Must be a string literal, since --version joins it to its neighbours at compile time.
#define QUEN_VERSION "0"
#endif

const char* kUsage = "usage: quen [OPTION]...   (quen --help lists the options)\n";

// Kept by hand beside parseArgs(): a new option needs a line here and a branch there.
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

// What the command line asked for. An empty string or an empty optional means the option was not
// given, and main() then picks the default.
struct Options {
    bool headless = false;
    bool debug = false;
    std::optional<bool> fullscreen;  // not given: as the window was last left
    bool exitAfterFirstFrame = false;  // start-up measurement: present the first frame, then quit
    std::string dataDir, assets, date, font, script, exportSave, importSave;
    std::optional<uint64_t> seed;
    std::optional<plat::AdsMode> ads;
};

// Returns the exit status 2, so that a caller can report and leave in one statement.
int usageError(const std::string& msg) {
    std::cerr << "quen: " << msg << "\n" << kUsage;
    return 2;
}

// Fills `o` and returns nothing when the game should go on, or the exit status when it should
// stop: 0 after --help or --version, 2 after a usage error. Arguments are taken in order and a
// later one wins, so --fullscreen --windowed gives a window.
std::optional<int> parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves `i` past it, so that the loop
        // does not read it as an option. It fails when the option is the last argument.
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
            // Checked here because main() later dereferences the parsed date without a test.
            if (!value(o.date) || !plat::parseDate(o.date)) return usageError("--date needs a date YYYY-MM-DD");
        } else if (a == "--seed") {
            if (!value(v)) return usageError("--seed needs a number");
            try {
                size_t used = 0;
                o.seed = std::stoull(v, &used);
                // std::stoull stops at the first character that is no digit: "12x" gives 12 with
                // used = 2 against a size of 3, and is refused. The catch below also takes text
                // without a number and numbers out of range.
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

// An environment variable that is set but empty counts as not set. With neither variable the save
// goes to quen-data in the working directory.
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
    // The error code keeps a missing /proc from throwing; the path the program was started by then
    // serves instead.
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0);
    const fs::path bin = exe.parent_path();
    // The first folder that holds screens/scene.json wins. For a binary in /opt/q/bin the order
    // begins /opt/q/bin/assets, /opt/q/share/quen, /opt/q/assets.
    for (fs::path p : {bin / "assets", bin.parent_path() / "share" / "quen", bin.parent_path() / "assets",
                       fs::path(QUEN_DEFAULT_ASSETS), fs::current_path() / "assets"})
        if (fs::exists(p / "screens" / "scene.json")) return p;
    // Nothing was found; main() still tests that this is a folder and names it in its error.
    return QUEN_DEFAULT_ASSETS;
}

// A windowed run reports in a message box, because it may have no terminal; a headless one writes
// to standard error.
void startupFailure(bool window, const std::string& title, const std::string& msg) {
    if (window) plat::sdl::showError(title, msg);
    else std::cerr << "quen: " << title << ": " << msg << "\n";
}

// Runs `body`; a broken table or template found on the way stops the game with status 2 and one
// message. Returns -1 when `body` ran through.
template <class F>
int stopOnDataFault(bool window, F&& body) {
    // Other exceptions pass through to the caller. Since -1 is no exit status, callers test for rc
    // >= 0 to know that the run must end.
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

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (auto rc = parseArgs(argc, argv, opt)) return *rc;

    fs::path dataDir = opt.dataDir.empty() ? defaultDataDir() : fs::path(opt.dataDir);
    // Saving to or from a file ends here, before the script, the assets or the engine are touched.
    if (!opt.exportSave.empty() || !opt.importSave.empty()) {
        if (!opt.exportSave.empty() && !opt.importSave.empty())
            return usageError("--export-save and --import-save are two runs");
        if (!opt.script.empty() || opt.exitAfterFirstFrame)
            return usageError("--export-save and --import-save run without the game");
        return opt.exportSave.empty() ? quen_cli::importSave(dataDir, opt.importSave, std::cout, std::cerr)
                                      : quen_cli::exportSave(dataDir, opt.exportSave, std::cout, std::cerr);
    }

    std::string scriptText;
    std::vector<plat::ScriptCommand> script;
    // The script is read and parsed in full before anything starts, so a mistake in it ends the
    // run without opening a window.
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

    // Without --seed the clock gives the seed. It is logged below, so that a run can be repeated
    // by passing the number back.
    uint64_t seed = opt.seed.value_or(
        uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
    auto& engine = plat::engine();
    auto& sv = engine.services;
    // Log lines go to standard error, apart from the script runner's output on standard output.
    sv.log = [](const std::string& line) { std::clog << "[quen] " << line << "\n"; };
    sv.log("seed " + std::to_string(seed));
    sv.log("assets " + assets.string());

    // Held by pointer because the script's restart replaces the store while the game runs.
    std::unique_ptr<plat::PrefStore> prefs;
    try {
        prefs = std::make_unique<plat::PrefStore>(dataDir);
    } catch (const std::exception& e) {
        startupFailure(window, "存档目录不可用", e.what());
        return 2;
    }
    plat::Random random(seed);
    plat::Resources resources(assets);
    std::unique_ptr<plat::AudioBackend> audio;
    if (window) audio = plat::sdl::makeDeferredAudio(resources);
    else audio = std::make_unique<plat::RecordingAudio>();
    // A headless run has nobody to answer an ad, so it defaults to the manual mode.
    plat::AdsMode adsMode = opt.ads.value_or(window ? plat::AdsMode::Interactive : plat::AdsMode::Manual);
    plat::DesktopHost host(adsMode);

    // The services hold plain pointers to objects that main() owns. They are set before the scene
    // is loaded, and a replaced store must be set here again, as the restart does.
    sv.prefs = prefs.get();
    sv.random = &random;
    sv.resources = &resources;
    sv.audio = audio.get();
    sv.host = &host;
    sv.today = opt.date.empty() ? plat::todayLocal() : *plat::parseDate(opt.date);
    // Only asks for the end: the headless loop tests the request between frames and leaves there.
    sv.quit = [&engine] {
        engine.services.log("quit");
        engine.requestQuit();
    };
    sv.uiSoundEnabled = [] { return Quen::App::is_sound() == 1; };
    // Queued before the scene is loaded, here as in the restart.
    if (std::string notice = prefs->takeNotice(); !notice.empty()) Quen::App::startupNotices.push_back(notice);

    plat::Node* scene = nullptr;
    // Catches every standard exception, unlike stopOnDataFault(), so an unreadable scene file also
    // ends with a message and status 2.
    try {
        scene = plat::loadScene(resources, "screens/scene");
    } catch (const std::exception& e) {
        startupFailure(window, "界面模板错误", e.what());
        return 2;
    }
    // Set after loading, when the scene has had the chance to create the App; the restart builds a
    // new scene and has to set it again.
    if (opt.debug && Quen::App::Instance()) Quen::App::Instance()->isDebug = true;

    std::ostringstream nowhere;
    plat::ScriptRunner::Hooks hooks;
    hooks.prefs = prefs.get();
    hooks.host = host.scripted();
    hooks.sceneRoot = scene;
    hooks.quitRequested = [&engine] { return engine.quitRequested(); };
    // Gives the script a key's default as text, or nothing for a key that App does not know.
    hooks.prefDefault = [](const std::string& key) -> std::optional<std::string> {
        if (auto d = Quen::App::defaultOf(key)) return std::to_string(*d);
        return std::nullopt;
    };
    // The script's `restart`: the player quits and comes back on the same data folder. The store is
    // read again from disk and the scene rebuilt; host, audio, random source and date stay.
    hooks.restart = [&](plat::ScriptRunner::Hooks& h, std::string& err) {
        try {
            // The order matters: the scene goes while the old store is still in place, the save
            // then puts its values on disk, and only after that does the new store read the
            // folder.
            engine.resetScene();
            prefs->save();
            prefs = std::make_unique<plat::PrefStore>(dataDir);  // a failed read keeps the old store
            sv.prefs = prefs.get();
            if (std::string notice = prefs->takeNotice(); !notice.empty()) Quen::App::startupNotices.push_back(notice);
            resources.clearPrefabs();
            scene = plat::loadScene(resources, "screens/scene");
        } catch (const std::exception& e) {
            // The failure is handed to the runner as text instead of leaving the hook as an
            // exception.
            err = e.what();
            return false;
        }
        if (opt.debug && Quen::App::Instance()) Quen::App::Instance()->isDebug = true;
        // The old store and scene are gone, so the runner's pointers must move to the new ones.
        h.prefs = prefs.get();
        h.sceneRoot = scene;
        return true;
    };
    // Created at the first picture, so a script that takes none does without it.
    std::unique_ptr<plat::sdl::Shooter> shooter;
    plat::sdl::WindowOptions wopt;
    wopt.fontFile = opt.font;
    wopt.fullscreen = opt.fullscreen;
    // The window's placement lies beside the save and so follows --data-dir.
    wopt.placementFile = dataDir / "window.json";
    if (opt.exitAfterFirstFrame) wopt.maxFrames = 1;
    hooks.shot = [&](const std::string& file, std::string& err) {
        if (!shooter) shooter = std::make_unique<plat::sdl::Shooter>(wopt);
        return shooter->shot(engine, file, err);
    };
    plat::ScriptRunner runner(std::move(script), hooks, std::cout);
    // Judged by the option, not by the command list, which has just been moved away; a script file
    // without commands still counts as a script.
    bool scripted = !opt.script.empty();

    // The first frame reads the tables and starts the game; a broken table stops here with status 2.
    auto runFrame = [&](float dt) { return stopOnDataFault(window, [&] { engine.frame(dt); }); };

    if (!window) {
        // One frame runs before the first command, so that the script meets a started game.
        // Without a script the run ends after this frame.
        if (int rc = runFrame(1.0f / 60); rc >= 0) return rc;
        while (scripted && !runner.finished() && !engine.quitRequested()) {
            // step() tells how many frames to play before the next command. Each counts as 1/60
            // second whatever the real time: an answer of 3 plays 0.05 seconds of game time,
            // unless a quit is asked for sooner.
            int frames = runner.step();
            for (int i = 0; i < frames && !engine.quitRequested(); ++i)
                if (int rc = runFrame(1.0f / 60); rc >= 0) return rc;
        }
        if (runner.status() != 0) std::cerr << runner.error() << "\n";
        return runner.status();
    }

    int status = 0;
    int waitFrames = 0;
    bool first = true;
    int rc = 0;
    // The guard surrounds the whole window run, because the frames are played inside runWindow()
    // and a broken table shows up in the first one.
    int fault = stopOnDataFault(window, [&] {
      rc = plat::sdl::runWindow(engine, wopt, [&](float) {
        if (first) { first = false; return; }  // the script starts after the first frame
        if (!scripted || runner.finished()) return;
        // Counts down the frames that the last step asked for. After an answer of 3 the next three
        // calls only count, and the fourth runs the next step.
        if (waitFrames > 0) { --waitFrames; return; }
        waitFrames = runner.step();
        // Reached once, in the call whose step ends the script; later calls return above.
        if (runner.finished()) {
            status = runner.status();
            if (status != 0) std::cerr << runner.error() << "\n";
            engine.requestQuit();
        }
      });
    });
    // A data fault outranks the window's own result, and the script's status counts only when that
    // result is 0.
    if (fault >= 0) return fault;
    return rc != 0 ? rc : status;
}
