// Cold start to the first presented frame of the cover: the real game binary, run with
// --exit-after-first-frame, beside a bare SDL program (this binary again, with --bare) that opens the
// same window, renderer and font, draws one text and presents once. Every start is a new process, so
// dynamic loading, SDL and driver set-up, fontconfig, tables, templates and rasters are all paid each
// time; the file cache is warm for both alike. Runs are interleaved in one run, in rotating order,
// and only the ratio of the medians means anything. The goal holds for a returning player's start
// (the cover alone) and for a new player's very first start, which also creates the store and lays
// out the consent text over the cover.
//
//   xvfb-run -a build/bench/sdl_coldstart_bench [QUEN_BINARY] [RUNS]
//
// or with an existing DISPLAY. The environment goes to both children unchanged (SDL_VIDEODRIVER,
// SDL_AUDIODRIVER, ...); SDL_VIDEODRIVER=dummy works too but leaves out the window system. The
// default binary is the `quen` in the build folder above this one. A child counts as presented when
// it writes the marker line to stderr, which the game logs right after its first present.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/Fonts.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kMarker = "frame limit reached: 1 presented";
constexpr double kGoal = 1.5;
constexpr int kChildTimeoutMs = 30000;

// ---- the bare program

// What the game's window does before its first frame, and no more: the window, the renderer with
// its fallback, the logical canvas, the text face through fontconfig, one label, one present.
int bareMain() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "bare: TTF_Init: %s\n", TTF_GetError());
        return 1;
    }
    int rc = 0;
    {
        const plat::sdl::WindowOptions wopt;
        plat::sdl::WindowPtr window(SDL_CreateWindow("Quen", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, wopt.width,
                                                     wopt.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
        plat::sdl::RendererPtr renderer;
        if (window) {
            renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
            if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
        }
        auto face = plat::sdl::matchFont("Noto Sans CJK SC");
        plat::sdl::FontPtr font;
        if (face) font.reset(TTF_OpenFontIndex(face->file.c_str(), 40, face->index));
        if (!window || !renderer || !font) {
            std::fprintf(stderr, "bare: no window, renderer or font: %s\n", SDL_GetError());
            rc = 1;
        } else {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(renderer.get(), &info);
            std::fprintf(stderr, "bare: renderer %s\n", info.name);
            SDL_RenderSetLogicalSize(renderer.get(), 720, 1280);
            const SDL_Color white{255, 255, 255, 255};
            plat::sdl::SurfacePtr text(TTF_RenderUTF8_Blended(font.get(), "开始游戏", white));
            plat::sdl::TexturePtr tex(text ? SDL_CreateTextureFromSurface(renderer.get(), text.get()) : nullptr);
            SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
            SDL_RenderClear(renderer.get());
            if (tex) {
                SDL_Rect dst{(720 - text->w) / 2, (1280 - text->h) / 2, text->w, text->h};
                SDL_RenderCopy(renderer.get(), tex.get(), nullptr, &dst);
            }
            SDL_RenderPresent(renderer.get());
            std::fprintf(stderr, "%s\n", kMarker);
        }
    }
    TTF_Quit();
    SDL_Quit();
    return rc;
}

// ---- the parent

double monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Start {
    double presentedMs = 0;  // spawn to the marker line
    double exitedMs = 0;     // spawn to the child's exit
    double cpuMs = 0;        // the child's user + system time
    std::string log;         // what it wrote to stderr
};

// Runs `args` as a child with stdout to /dev/null and stderr read here; nothing when it failed, or
// when it was to present a frame and did not.
std::optional<Start> run(const std::vector<std::string>& args, bool presents = true) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    Start s;
    pid_t pid = 0;
    const double t0 = monotonicMs();
    const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (err != 0) {
        ::close(pipeFds[0]);
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(err));
        return std::nullopt;
    }
    bool presented = false, timedOut = false;
    std::array<char, 4096> buf{};
    for (;;) {
        pollfd p{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, kChildTimeoutMs);
        if (ready == 0) {
            timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        if (ready < 0 && errno == EINTR) continue;
        const ssize_t n = ::read(pipeFds[0], buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        const double now = monotonicMs();
        s.log.append(buf.data(), size_t(n));
        if (!presented && s.log.find(std::string(kMarker) + "\n") != std::string::npos) {
            presented = true;
            s.presentedMs = now - t0;
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    rusage ru{};
    while (::wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
    }
    s.exitedMs = monotonicMs() - t0;
    s.cpuMs = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
              double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    if (timedOut || (presents && !presented) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s %s (status %d)%s; its log:\n%s\n", argv[0], timedOut ? "hung" : "failed",
                     WIFEXITED(status) ? WEXITSTATUS(status) : -1, presents && !presented ? ", no presented frame" : "",
                     s.log.c_str());
        return std::nullopt;
    }
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Subject {
    const char* name;
    std::function<std::vector<std::string>()> args;  // a fresh command line per start
    std::vector<Start> starts;

    double presented() const { return median(pick(&Start::presentedMs)); }
    double exited() const { return median(pick(&Start::exitedMs)); }
    double cpu() const { return median(pick(&Start::cpuMs)); }
    std::vector<double> pick(double Start::*field) const {
        std::vector<double> v;
        for (const auto& s : starts) v.push_back(s.*field);
        return v;
    }
};

std::string lineWith(const std::string& log, const std::string& start) {
    const size_t at = log.find(start);
    if (at == std::string::npos) return {};
    return log.substr(at + start.size(), log.find('\n', at) - at - start.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) return bareMain();

    std::error_code ec;
    const fs::path self = fs::canonical("/proc/self/exe", ec);
    if (ec) {
        std::fprintf(stderr, "cannot find this program's own file\n");
        return 1;
    }
    fs::path game = self.parent_path().parent_path() / "quen";
    int runs = 15;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool number =
            !a.empty() && std::all_of(a.begin(), a.end(), [](unsigned char c) { return std::isdigit(c); });
        if (number) runs = std::max(1, std::atoi(a.c_str()));
        else game = a;
    }
    if (!fs::exists(game)) {
        std::fprintf(stderr, "no game binary at %s (pass its path as the first argument)\n", game.c_str());
        return 1;
    }
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "no display: run under `xvfb-run -a %s`, with a DISPLAY, or with SDL_VIDEODRIVER=dummy\n",
                     self.c_str());
        return 1;
    }

    const fs::path root = fs::temp_directory_path() / ("quen_coldstart_" + std::to_string(::getpid()));
    fs::remove_all(root, ec);
    fs::create_directories(root);
    struct Cleanup {
        fs::path dir;
        ~Cleanup() {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } cleanup{root};
    // A returning player: consent given once, so the cover is shown alone.
    const fs::path returning = root / "returning";
    {
        const fs::path script = root / "agree.qs";
        std::ofstream(script) << "set pref has_agree 1\n";
        auto prep = run({game.string(), "--headless", "--data-dir", returning.string(), "--script", script.string()},
                        /*presents=*/false);
        if (!prep) return 1;
    }
    int fresh = 0;
    std::vector<Subject> subjects;
    subjects.push_back({"game, returning player (cover)", [&] {
                            return std::vector<std::string>{game.string(), "--exit-after-first-frame", "--seed", "7",
                                                            "--data-dir", returning.string()};
                        }, {}});
    subjects.push_back({"game, new player (cover + consent)", [&] {
                            const fs::path dir = root / ("new" + std::to_string(fresh++));
                            return std::vector<std::string>{game.string(), "--exit-after-first-frame", "--seed", "7",
                                                            "--data-dir", dir.string()};
                        }, {}});
    subjects.push_back({"bare SDL (window, renderer, font, one text)", [&] {
                            return std::vector<std::string>{self.string(), "--bare"};
                        }, {}});

    // One untimed round first: the very first start of anything also fills the file cache.
    std::string bareRenderer;
    for (int round = -1; round < runs; ++round) {
        for (size_t k = 0; k < subjects.size(); ++k) {
            Subject& sub = subjects[(k + size_t(std::max(round, 0))) % subjects.size()];
            auto s = run(sub.args());
            if (!s) return 1;
            if (bareRenderer.empty()) bareRenderer = lineWith(s->log, "bare: renderer ");
            if (round >= 0) sub.starts.push_back(std::move(*s));
        }
    }

    const std::string& gameLog = subjects[0].starts.front().log;
    const bool software = gameLog.find("drawing in software") != std::string::npos;
    const char* audioDriver = std::getenv("SDL_AUDIODRIVER");
    std::printf("cold start to the first presented frame, %d starts each, interleaved"
                " (video driver %s, audio driver %s, renderer %s%s)\n",
                runs, driver ? driver : "default", audioDriver ? audioDriver : "default",
                bareRenderer.empty() ? "?" : bareRenderer.c_str(), software ? "; the game fell back to software" : "");
    if (gameLog.find("no sound device") != std::string::npos)
        std::printf("  (the game looked for a sound device before its first frame: that search is part of its time)\n");
    for (const auto& sub : subjects)
        std::printf("  %-45s median %7.1f ms   to exit %7.1f ms   cpu %7.1f ms\n", sub.name, sub.presented(),
                    sub.exited(), sub.cpu());
    const double bare = subjects[2].presented();
    for (const auto& [who, sub] : {std::pair{"returning player", &subjects[0]}, std::pair{"new player", &subjects[1]}}) {
        const double ratio = sub->presented() / bare;
        std::printf("ratio %-16s / bare  %6.2f   goal: <= %.1f -> %s\n", who, ratio, kGoal,
                    ratio <= kGoal ? "met" : "MISSED");
    }
    return 0;
}
