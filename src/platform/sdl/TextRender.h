#pragma once
// Turns a label's text into one surface: coloured runs laid out in lines, an optional outline
// behind, straight alpha in ARGB8888.
#include <string>

#include "platform/Types.h"
#include "platform/Widgets.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/SdlCommon.h"

namespace plat::sdl {

struct TextStyle {
    int px = 28;              // font size in output pixels
    Color color;              // colour of text outside any tag
    bool bold = false;
    Color outline{0, 0, 0, 0};
    int wrapPx = 0;           // wrap width in output pixels; 0: lines end only at "\n"
    Align align = Align::Center;
    bool operator==(const TextStyle&) const = default;
};

// Outline thickness for a font size.
int outlineWidth(int px);

struct TextImage {
    SurfacePtr surface;  // null for text with nothing to draw
    int pad = 0;         // outline margin around the text box on every side, pixels
};

TextImage renderText(FontCache& fonts, const std::string& text, const TextStyle& style);

// The text in `style`, drawn smaller where it is one line (`wrap` false) wider than `boxPx` output
// pixels, so a label never runs into its neighbours whatever number it shows; `drawnPx` gets the
// size it was drawn at. Needs no renderer: the raster worker makes long labels with it.
TextImage fitText(FontCache& fonts, const std::string& text, const TextStyle& style, int boxPx, bool wrap,
                  int& drawnPx);

// Composites `src` over `dst` at (x, y), both straight-alpha ARGB8888.
void blendOver(SDL_Surface* dst, SDL_Surface* src, int x, int y);

}  // namespace plat::sdl
