#pragma once
// Fonts of the SDL backend: the text face (Noto Sans CJK SC as the host offers it, or the one the
// player named), its bold face, and the colour emoji face. Each text face is opened once and set to
// the size asked for each time (opening a CJK face takes milliseconds; changing its size does not).
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlCommon.h"
#include "platform/sdl/Shell.h"

namespace plat::sdl {

// The face fontconfig picks for `pattern` ("Noto Sans CJK SC", "Noto Sans CJK SC:bold"), when its
// family is the one asked for. The desktop's only (sdl/desktop/SystemFonts.cpp).
std::optional<FontFace> matchFont(const std::string& pattern);

// The emoji font opens at the size of its bitmap strike; pictures scale the result.
constexpr int kEmojiStrike = 109;

class FontCache {
public:
    explicit FontCache(const WindowOptions& opt);
    // The text face at `px` pixels, drawn with an outline of `outlinePx` (0: none); nullptr when it
    // cannot be opened (reported once). The filled and the outlined face are two fonts, so both can
    // be held at once; each stays as asked until the next call for the same kind.
    TTF_Font* text(int px, bool bold, int outlinePx);
    TTF_Font* emoji();
    void clear();

private:
    TTF_Font* open(const FontFace& face, int px, const std::string& what);
    FontFace regular_;
    std::optional<FontFace> bold_;  // nullopt: the regular face with synthetic bold
    std::optional<FontFace> emoji_;
    // A font and the size and outline it is set to now.
    struct Sized {
        FontPtr font;
        int px = 0, outlinePx = 0;
    };
    std::map<std::tuple<int, bool, int>, Sized> fonts_;
    FontPtr emojiFont_;
    bool emojiTried_ = false;
};

}  // namespace plat::sdl
