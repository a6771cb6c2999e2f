/*
 * Lays text out with the fonts of a FontCache and paints it into one surface in software, with no
 * renderer involved. renderText splits the text into coloured runs, breaks them into lines,
 * renders each piece with the text or the emoji face, and only then sizes the surface and
 * composites the pieces with blendOver. Measuring and rendering both go through splitByFont, so
 * line breaks are decided with the same faces that later draw the text. fitText repeats the whole
 * of it at smaller sizes until a single line fits its box.
 */
#include "platform/sdl/TextRender.h"

#include <algorithm>
#include <unordered_map>
#include <cmath>

#include "platform/sdl/TextLayout.h"

namespace plat::sdl {

// A fourteenth of the font size, rounded, and at least one pixel: 28 px gives 2, 20 px gives 1,
// and 5 px would round to 0 but still gives 1.
int outlineWidth(int px) { return std::max(1, int(std::lround(px / 14.0))); }

// `src` is converted when it has another format, and nothing is drawn if that fails. `dst` is
// written as 32-bit ARGB without a check, so the caller must pass that format.
void blendOver(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
    SurfacePtr converted;
    if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted.reset(SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0));
        if (!converted) return;
        src = converted.get();
    }
    // The part of `src` that lands inside `dst`, in source coordinates. At x = -3 the first three
    // columns are skipped; an 8 pixel wide source at x = 5 on a 10 pixel wide target stops at
    // column 5.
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
            // Both cases give what the formula below would give, without the divisions: an opaque
            // source hides the target, and a transparent target has no weight.
            if (sa == 255 || da == 0) {
                d[sx] = sp;
                continue;
            }
            // Straight-alpha "over": out = src * sa + dst * da * (1 - sa), divided by the new alpha.
            uint32_t dw = da * (255 - sa);             // dst weight, scaled by 255
            // Above zero here, since `sa` is, so the division below is defined. Half-transparent
            // white (sa 128) over opaque black: dw = 255 * 127 = 32385, oa255 = 65025, each
            // channel 255 * 128 * 255 / 65025 = 128, and the new alpha 255.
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

// A piece of a run drawn with one font: the text face, or the colour emoji face for what the
// text face lacks or what asks for emoji presentation.
struct Segment {
    std::string text;
    bool emoji = false;
};

bool isRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
bool isEmojiModifier(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }

// Walks the text cluster by cluster, picks a face for each whole cluster so that a joined emoji is
// never cut, and merges neighbours with the same face into one segment. With no emoji face
// everything goes to the text face.
std::vector<Segment> splitByFont(std::string_view s, TTF_Font* text, TTF_Font* emoji) {
    std::vector<Segment> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t start = i;
        char32_t cp = nextCodePoint(s, i);
        // The cluster: this code point and what joins it (selectors, modifiers, joiners, tags).
        bool wantsEmoji = cp >= 0x1F000, wantsText = false, keycap = false;
        // Decodes ahead with `j` and moves `i` only when the code point belongs to the cluster, so
        // the one that ends it starts the next round.
        while (i < s.size()) {
            size_t j = i;
            char32_t next = nextCodePoint(s, j);
            if (next == 0xFE0F || next == 0x20E3 || isEmojiModifier(next) || (next >= 0xE0020 && next <= 0xE007F)) {
                wantsEmoji = true;
                keycap = keycap || next == 0x20E3;
                i = j;
            } else if (next == 0xFE0E) {
                wantsText = true;
                i = j;
            } else if (next == 0x200D && j < s.size()) {
                // A zero-width joiner takes the code point after it along, whatever that is. One
                // at the very end of the text joins nothing and falls through to the branches
                // below.
                nextCodePoint(s, j);
                wantsEmoji = true;
                i = j;
            } else if (isRegionalIndicator(cp) && isRegionalIndicator(next) && i - start <= 4) {
                // Regional indicators pair up into flags. Each takes four bytes in UTF-8, so the
                // second is accepted at i - start = 4 and a third, at 8, begins a new flag.
                i = j;
            } else {
                break;
            }
        }
        bool isEmoji = false;
        // Plain ASCII such as a digit stays in the text face unless a keycap mark follows it. A
        // text selector (U+FE0E) overrides any wish for emoji, and the emoji face must have the
        // cluster's first code point.
        if (emoji && (cp > 0x7F || keycap) && !wantsText && TTF_GlyphIsProvided32(emoji, cp))
            isEmoji = wantsEmoji || !TTF_GlyphIsProvided32(text, cp);
        std::string_view piece = s.substr(start, i - start);
        if (!out.empty() && out.back().emoji == isEmoji) out.back().text += piece;
        else out.push_back({std::string(piece), isEmoji});
    }
    return out;
}

// Emoji in text stand about as tall as a Chinese character.
float emojiScale(TTF_Font* emoji, int px) { return px * 1.1f / float(std::max(1, TTF_FontHeight(emoji))); }

// Width in output pixels, with emoji scaled from their face's own size as renderEmoji scales them.
// A piece that cannot be measured counts as 0 wide.
int segmentWidth(const Segment& seg, TTF_Font* text, TTF_Font* emoji, int px) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(seg.emoji ? emoji : text, seg.text.c_str(), &w, &h) != 0) return 0;
    return seg.emoji ? int(std::lround(w * emojiScale(emoji, px))) : w;
}

// Colour emoji at the text's size, faded like the run they sit in.
SurfacePtr renderEmoji(TTF_Font* emoji, const std::string& text, int px, uint8_t alpha) {
    SurfacePtr big(TTF_RenderUTF8_Blended(emoji, text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!big) return nullptr;
    // SDL_SoftStretchLinear takes only 32-bit surfaces of one and the same format, so the glyphs
    // are brought to that of the target first.
    SurfacePtr src(SDL_ConvertSurfaceFormat(big.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!src) return nullptr;
    float k = emojiScale(emoji, px);
    int w = std::max(1, int(std::lround(src->w * k))), h = std::max(1, int(std::lround(src->h * k)));
    SurfacePtr small(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!small || SDL_SoftStretchLinear(src.get(), nullptr, small.get(), nullptr) != 0) return nullptr;
    // With straight alpha a fade changes the alpha byte alone: an opaque pixel in a run of alpha
    // 128 becomes 255 * 128 / 255 = 128, its colour kept.
    if (alpha < 255) {
        SDL_LockSurface(small.get());
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(small->pixels) + y * small->pitch);
            for (int x = 0; x < w; ++x) {
                uint32_t a = (row[x] >> 24) * alpha / 255;
                row[x] = (row[x] & 0x00FFFFFF) | (a << 24);
            }
        }
        SDL_UnlockSurface(small.get());
    }
    return small;
}

// One rendered segment and its place in the line. `x` counts from the line's left edge without the
// outline margin; `fill` stays null for blanks and for invisible or failed pieces, which still
// take up width.
struct PlacedRun {
    SurfacePtr fill, outline;
    int x = 0;
    bool emoji = false;
};

}  // namespace

TextImage renderText(FontCache& fonts, const std::string& text, const TextStyle& style) {
    TextImage out;
    TTF_Font* font = fonts.text(style.px, style.bold, 0);
    if (!font) return out;
    bool outlined = style.outline.a > 0;
    int pad = outlined ? outlineWidth(style.px) : 0;
    TTF_Font* outlineFont = outlined ? fonts.text(style.px, style.bold, pad) : nullptr;
    // Without an outline font the text is drawn plain, and no margin may be left for an outline
    // that is not there.
    if (!outlineFont) pad = 0;
    // The emoji face is opened only for text that has something outside plain ASCII.
    bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    TTF_Font* emoji = ascii ? nullptr : fonts.emoji();

    auto runs = parseRichText(text, style.color);
    // Wrapped text is measured a character at a time, and a paragraph repeats many of its
    // characters: each is shaped once.
    std::unordered_map<std::string, int> widths;
    // The cache lasts for this call only, as a width depends on the fonts and size chosen above.
    auto measure = [&](std::string_view s) {
        auto [at, fresh] = widths.try_emplace(std::string(s), 0);
        if (fresh)
            for (auto& seg : splitByFont(s, font, emoji)) at->second += segmentWidth(seg, font, emoji, style.px);
        return at->second;
    };
    auto lines = breakLines(runs, style.wrapPx, measure);
    if (lines.empty()) return out;

    // Render every piece first; the surface size follows from them.
    std::vector<std::vector<PlacedRun>> placed(lines.size());
    std::vector<int> lineWidth(lines.size(), 0);
    bool anyInk = false;
    for (size_t l = 0; l < lines.size(); ++l) {
        int x = 0;
        for (auto& run : lines[l]) {
            for (auto& seg : splitByFont(run.text, font, emoji)) {
                PlacedRun p;
                p.x = x;
                p.emoji = seg.emoji;
                // Spaces and tabs are not rendered, but their measured width still moves `x` on
                // below.
                bool blank = seg.text.find_first_not_of(" \t") == std::string::npos;
                if (!blank && run.color.a > 0) {
                    if (seg.emoji) {
                        p.fill = renderEmoji(emoji, seg.text, style.px, run.color.a);
                    } else {
                        p.fill.reset(TTF_RenderUTF8_Blended(font, seg.text.c_str(), sdlColor(run.color)));
                        if (outlineFont) {
                            Color oc = style.outline;
                            // The outline fades with its run: outline alpha 200 on a run of alpha
                            // 128 gives 200 * 128 / 255 = 100.
                            oc.a = uint8_t(oc.a * run.color.a / 255);
                            if (oc.a > 0)
                                p.outline.reset(TTF_RenderUTF8_Blended(outlineFont, seg.text.c_str(), sdlColor(oc)));
                        }
                    }
                }
                // The rendered width is used where there is one, so the next piece starts where
                // this one's pixels end.
                int w = p.fill ? p.fill->w : segmentWidth(seg, font, emoji, style.px);
                anyInk = anyInk || p.fill;
                x += w;
                placed[l].push_back(std::move(p));
            }
        }
        lineWidth[l] = x;
    }
    // Text of blanks or invisible runs alone yields a null surface, which callers take as nothing
    // to draw.
    if (!anyInk) return out;

    int skip = TTF_FontLineSkip(font), height = TTF_FontHeight(font);
    // Emoji centre where the middle of a Chinese character sits.
    int emojiMid = TTF_FontAscent(font) - int(std::lround(style.px * 0.38));
    int boxW = *std::max_element(lineWidth.begin(), lineWidth.end());
    // Line skips between the lines plus one full height for the last: three lines with skip 30 and
    // height 28 make 2 * 30 + 28 = 88.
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
        // Fills are moved in by `pad` where the outlines were not: an outlined glyph reaches `pad`
        // pixels further left and up, so this centres the fill inside it.
        for (auto& p : placed[l]) {
            if (!p.fill) continue;
            int py = p.emoji ? y + emojiMid - p.fill->h / 2 : y;
            blendOver(surf.get(), p.fill.get(), lx + p.x + pad, py + pad);
        }
    }
    out.surface = std::move(surf);
    out.pad = pad;
    return out;
}

// Wrapped text and a `boxPx` of 0 or less are drawn once at the asked size. After four smaller
// tries the last image is returned even if it is still too wide.
TextImage fitText(FontCache& fonts, const std::string& text, const TextStyle& style, int boxPx, bool wrap,
                  int& drawnPx) {
    TextImage img = renderText(fonts, text, style);
    TextStyle fitted = style;
    for (int tries = 0; tries < 4 && !wrap && img.surface && boxPx > 0; ++tries) {
        // The outline margin does not count: the text itself must fit, and its outline may stand
        // out of the box.
        const int textPx = img.surface->w - 2 * img.pad;
        if (textPx <= boxPx || fitted.px <= 1) break;
        // Scales by how far the text is too wide: 28 px text 300 wide in a box of 200 gives
        // floor(18.67) = 18. Taking at least one pixel off makes each try differ from the last.
        fitted.px = std::max(1, std::min(fitted.px - 1, int(std::floor(fitted.px * float(boxPx) / float(textPx)))));
        img = renderText(fonts, text, fitted);
    }
    drawnPx = fitted.px;
    return img;
}

}  // namespace plat::sdl
