#include "platform/sdl/TextRender.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/TextLayout.h"

namespace plat::sdl {

int outlineWidth(int px) { return std::max(1, int(std::lround(px / 14.0))); }

void blendOver(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
    SurfacePtr converted;
    if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted.reset(SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0));
        if (!converted) return;
        src = converted.get();
    }
    int x0 = std::max(0, -x), y0 = std::max(0, -y);
    int x1 = std::min(src->w, dst->w - x), y1 = std::min(src->h, dst->h - y);
    if (x0 >= x1 || y0 >= y1) return;
    SDL_LockSurface(src);
    SDL_LockSurface(dst);
    for (int sy = y0; sy < y1; ++sy) {
        auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + sy * src->pitch);
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + (sy + y) * dst->pitch) + x;
        for (int sx = x0; sx < x1; ++sx) {
            uint32_t sp = s[sx];
            uint32_t sa = sp >> 24;
            if (sa == 0) continue;
            uint32_t dp = d[sx];
            uint32_t da = dp >> 24;
            if (sa == 255 || da == 0) {
                d[sx] = sp;
                continue;
            }
            // Straight-alpha "over": out = src * sa + dst * da * (1 - sa), divided by the new alpha.
            uint32_t dw = da * (255 - sa);             // dst weight, scaled by 255
            uint32_t oa255 = sa * 255 + dw;            // new alpha, scaled by 255
            auto ch = [&](int shift) {
                uint32_t sc = (sp >> shift) & 0xFF, dc = (dp >> shift) & 0xFF;
                return ((sc * sa * 255 + dc * dw) / oa255) & 0xFF;
            };
            uint32_t oa = (oa255 + 127) / 255;
            d[sx] = (oa << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
}

namespace {

SDL_Color sdlColor(Color c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

struct PlacedRun {
    SurfacePtr fill, outline;
    int x = 0;
};

}  // namespace

TextImage renderText(FontCache& fonts, const std::string& text, const TextStyle& style) {
    TextImage out;
    TTF_Font* font = fonts.text(style.px, style.bold, 0);
    if (!font) return out;
    bool outlined = style.outline.a > 0;
    int pad = outlined ? outlineWidth(style.px) : 0;
    TTF_Font* outlineFont = outlined ? fonts.text(style.px, style.bold, pad) : nullptr;
    if (!outlineFont) pad = 0;

    auto runs = parseRichText(text, style.color);
    auto measure = [font](std::string_view s) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, std::string(s).c_str(), &w, &h) != 0) return 0;
        return w;
    };
    auto lines = breakLines(runs, style.wrapPx, measure);
    if (lines.empty()) return out;

    // Render every run first; the surface size follows from them.
    std::vector<std::vector<PlacedRun>> placed(lines.size());
    std::vector<int> lineWidth(lines.size(), 0);
    bool anyInk = false;
    for (size_t l = 0; l < lines.size(); ++l) {
        int x = 0;
        for (auto& run : lines[l]) {
            PlacedRun p;
            p.x = x;
            bool blank = run.text.find_first_not_of(" \t") == std::string::npos;
            if (!blank && run.color.a > 0) {
                p.fill.reset(TTF_RenderUTF8_Blended(font, run.text.c_str(), sdlColor(run.color)));
                if (outlineFont) {
                    Color oc = style.outline;
                    oc.a = uint8_t(oc.a * run.color.a / 255);
                    if (oc.a > 0) p.outline.reset(TTF_RenderUTF8_Blended(outlineFont, run.text.c_str(), sdlColor(oc)));
                }
            }
            int w = p.fill ? p.fill->w : measure(run.text);
            anyInk = anyInk || p.fill;
            x += w;
            placed[l].push_back(std::move(p));
        }
        lineWidth[l] = x;
    }
    if (!anyInk) return out;

    int skip = TTF_FontLineSkip(font), height = TTF_FontHeight(font);
    int boxW = *std::max_element(lineWidth.begin(), lineWidth.end());
    int boxH = skip * int(lines.size() - 1) + height;
    SurfacePtr surf(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, boxW + 2 * pad), boxH + 2 * pad, 32,
                                                   SDL_PIXELFORMAT_ARGB8888));
    if (!surf) return out;
    // Transparent pixels carry the text colour, so filtering at the edges does not darken it.
    SDL_FillRect(surf.get(), nullptr, SDL_MapRGBA(surf->format, style.color.r, style.color.g, style.color.b, 0));
    for (size_t l = 0; l < lines.size(); ++l) {
        int lx = style.align == Align::Left ? 0
                 : style.align == Align::Right ? boxW - lineWidth[l]
                                               : (boxW - lineWidth[l]) / 2;
        int y = int(l) * skip;
        // Outlines of the whole line first, so no outline covers a neighbouring glyph.
        for (auto& p : placed[l])
            if (p.outline) blendOver(surf.get(), p.outline.get(), lx + p.x, y);
        for (auto& p : placed[l])
            if (p.fill) blendOver(surf.get(), p.fill.get(), lx + p.x + pad, y + pad);
    }
    out.surface = std::move(surf);
    out.pad = pad;
    return out;
}

}  // namespace plat::sdl
