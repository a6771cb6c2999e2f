#pragma once
// Fonts of the SDL backend: the text face (Noto Sans CJK SC as the host offers it, or the one the
// player named), its bold face, and the colour emoji face. Opening a CJK face takes about 3 ms and
// 2.4 MB; changing an open font's size is free but drops its glyphs, and drawing a label's glyphs
// again costs up to 2 ms (outlined). So a few fonts of each kind are kept open at the sizes last
// asked for, and a size not among them takes over the one used longest ago.
// A cache belongs to one thread; caches on different threads (the drawing thread's, the raster
// worker's) may be used at once: the font library shares its list of open faces between them, so
// opening and closing a face is serialised across every cache.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <set>
#include <utility>
#include <vector>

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
    // A cache of the same faces with no font open yet, for another thread (finding the faces again
    // would ask fontconfig, which takes milliseconds).
    FontCache sibling() const;
    // The text face at `px` pixels, drawn with an outline of `outlinePx` (0: none); nullptr when it
    // cannot be opened (reported once). The font stays as asked until kFontsPerKind other sizes of
    // its kind (bold or not, filled or outlined) have been asked for since, so the filled and the
    // outlined font of one label are always held at once.
    TTF_Font* text(int px, bool bold, int outlinePx);
    static constexpr size_t kFontsPerKind = 4;
    TTF_Font* emoji();
    void clear();

private:
    // Closes its font under the lock that opening takes.
    struct Closer {
        void operator()(TTF_Font* f) const;
    };
    using Font = std::unique_ptr<TTF_Font, Closer>;
    FontCache() = default;
    TTF_Font* open(const FontFace& face, int px, const std::string& what);
    FontFace regular_;
    std::optional<FontFace> bold_;  // nullopt: the regular face with synthetic bold
    std::optional<FontFace> emoji_;
    // A font and the size and outline it is set to now.
    struct Sized {
        Font font;
        int px = 0, outlinePx = 0;
        uint64_t used = 0;  // clock_ when last asked for
    };
    std::map<std::pair<bool, bool>, std::vector<Sized>> pools_;  // (bold, outlined) -> its open fonts
    std::set<std::pair<bool, bool>> failed_;                      // kinds whose face could not be opened
    uint64_t clock_ = 0;
    Font emojiFont_;
    bool emojiTried_ = false;
};

}  // namespace plat::sdl
