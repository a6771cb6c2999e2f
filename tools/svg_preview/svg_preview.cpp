// Contact sheet for the UI kit, rasterised by SDL2_image exactly as the game does it.
// Build: g++ -std=c++20 -Wall -Wextra tools/svg_preview/svg_preview.cpp $(pkg-config --cflags --libs sdl2 SDL2_image) -o /tmp/svg_preview
// Usage: svg_preview OUT.png [--width PX] [--bg checker|dark|light] FILE.svg[@WxH] ...
//
// Each picture is rasterised at its natural width/height (read from the <svg> tag) or at the
// size given after '@', which shows how a piece stretches when a node is not its natural size.
// Per picture it prints the vertical colour profile through the centre column: a gradient that
// nanosvg flattened shows up as a single colour there.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct Item {
    std::string path;
    int w = 0;
    int h = 0;
    Surface surface;
    int x = 0;
    int y = 0;
};

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Natural size as declared on the root element; the kit always declares plain pixel numbers.
bool naturalSize(const std::string& text, int& w, int& h) {
    std::smatch tag;
    if (!std::regex_search(text, tag, std::regex("<svg[^>]*>"))) return false;
    const std::string head = tag.str();
    std::smatch mw, mh;
    if (!std::regex_search(head, mw, std::regex("\\swidth=\"([0-9.]+)")) ||
        !std::regex_search(head, mh, std::regex("\\sheight=\"([0-9.]+)")))
        return false;
    w = static_cast<int>(std::stof(mw[1].str()) + 0.5f);
    h = static_cast<int>(std::stof(mh[1].str()) + 0.5f);
    return w > 0 && h > 0;
}

Uint32 pixelAt(SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint32 p;
    std::memcpy(&p, row + x * 4, 4);
    return p;
}

void report(const Item& it) {
    SDL_Surface* s = it.surface.get();
    long opaque = 0, visible = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(pixelAt(s, x, y), s->format, &r, &g, &b, &a);
            visible += a > 0;
            opaque += a == 255;
        }
    std::set<Uint32> column, row;
    for (int y = 0; y < s->h; ++y) column.insert(pixelAt(s, s->w / 2, y));
    for (int x = 0; x < s->w; ++x) row.insert(pixelAt(s, x, s->h / 2));
    const double area = static_cast<double>(s->w) * s->h;
    std::printf("%-40s %4dx%-4d at (%4d,%4d)  visible %5.1f%%  opaque %5.1f%%  colours: column %zu, row %zu\n",
                it.path.c_str(), s->w, s->h, it.x, it.y, 100.0 * visible / area, 100.0 * opaque / area,
                column.size(), row.size());
}

void fillBackground(SDL_Surface* sheet, const std::string& mode) {
    const Uint32 dark = SDL_MapRGBA(sheet->format, 40, 40, 46, 255);
    const Uint32 darker = SDL_MapRGBA(sheet->format, 28, 28, 32, 255);
    const Uint32 light = SDL_MapRGBA(sheet->format, 225, 225, 230, 255);
    if (mode == "dark" || mode == "light") {
        SDL_FillRect(sheet, nullptr, mode == "dark" ? dark : light);
        return;
    }
    constexpr int cell = 16;
    for (int y = 0; y < sheet->h; y += cell)
        for (int x = 0; x < sheet->w; x += cell) {
            SDL_Rect r{x, y, cell, cell};
            SDL_FillRect(sheet, &r, ((x / cell + y / cell) % 2) ? dark : darker);
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.png [--width PX] [--bg checker|dark|light] FILE.svg[@WxH] ...\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    int sheetWidth = 1500;
    std::string bg = "checker";
    std::vector<Item> items;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--width" && i + 1 < argc) { sheetWidth = std::stoi(argv[++i]); continue; }
        if (arg == "--bg" && i + 1 < argc) { bg = argv[++i]; continue; }
        Item it;
        int forcedW = 0, forcedH = 0;
        if (auto at = arg.rfind('@'); at != std::string::npos) {
            if (std::sscanf(arg.c_str() + at + 1, "%dx%d", &forcedW, &forcedH) != 2) {
                std::fprintf(stderr, "bad size in %s\n", arg.c_str());
                return 2;
            }
            arg.resize(at);
        }
        auto text = readFile(arg);
        if (!text) { std::fprintf(stderr, "cannot read %s\n", arg.c_str()); return 1; }
        if (!naturalSize(*text, it.w, it.h)) { std::fprintf(stderr, "%s: no width/height on <svg>\n", arg.c_str()); return 1; }
        if (forcedW > 0) { it.w = forcedW; it.h = forcedH; }
        SDL_RWops* rw = SDL_RWFromConstMem(text->data(), static_cast<int>(text->size()));
        Surface raw(IMG_LoadSizedSVG_RW(rw, it.w, it.h));
        SDL_RWclose(rw);
        if (!raw) { std::fprintf(stderr, "%s: %s\n", arg.c_str(), IMG_GetError()); return 1; }
        it.surface.reset(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
        it.path = arg + (forcedW > 0 ? "@" + std::to_string(forcedW) + "x" + std::to_string(forcedH) : "");
        items.push_back(std::move(it));
    }

    // Shelf packing: left to right, a new shelf when the row is full.
    constexpr int pad = 12;
    int x = pad, y = pad, shelf = 0, usedW = 0;
    for (auto& it : items) {
        const int w = it.surface->w, h = it.surface->h;
        if (x > pad && x + w + pad > sheetWidth) { x = pad; y += shelf + pad; shelf = 0; }
        it.x = x;
        it.y = y;
        x += w + pad;
        usedW = std::max(usedW, x);
        shelf = std::max(shelf, h);
    }
    const int sheetH = y + shelf + pad;
    Surface sheet(SDL_CreateRGBSurfaceWithFormat(0, usedW, sheetH, 32, SDL_PIXELFORMAT_RGBA32));
    if (!sheet) { std::fprintf(stderr, "%s\n", SDL_GetError()); return 1; }
    fillBackground(sheet.get(), bg);
    for (auto& it : items) {
        SDL_SetSurfaceBlendMode(it.surface.get(), SDL_BLENDMODE_BLEND);
        SDL_Rect dst{it.x, it.y, it.surface->w, it.surface->h};
        SDL_BlitSurface(it.surface.get(), nullptr, sheet.get(), &dst);
        report(it);
    }
    if (IMG_SavePNG(sheet.get(), out.c_str()) != 0) { std::fprintf(stderr, "%s\n", IMG_GetError()); return 1; }
    std::printf("wrote %s (%dx%d)\n", out.c_str(), usedW, sheetH);
    return 0;
}
