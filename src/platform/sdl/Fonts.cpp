#include "platform/sdl/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace plat::sdl {

namespace {

constexpr const char* kTextFamily = "Noto Sans CJK SC";
constexpr const char* kEmojiFamily = "Noto Color Emoji";
// Where Debian puts the faces, for machines whose fontconfig cannot be asked.
constexpr const char* kTextFallback = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kBoldFallback = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
constexpr const char* kEmojiFallback = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
// Inside the Noto CJK collections the Simplified Chinese face is the third.
constexpr int kNotoCjkScIndex = 2;

bool lowerEquals(std::string a, std::string b) {
    auto low = [](std::string& s) { for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c))); };
    low(a);
    low(b);
    return a == b;
}

std::optional<FontFace> existing(const char* file, int index) {
    if (!std::filesystem::exists(file)) return std::nullopt;
    return FontFace{file, index};
}

}  // namespace

namespace {

// A fontconfig configuration of our own, let go after the look-ups (the library's global one is
// never freed).
struct FcConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
using FcConfigPtr = std::unique_ptr<FcConfig, FcConfigDeleter>;

std::optional<FontFace> matchIn(FcConfig* config, const std::string& pattern) {
    if (!config) return std::nullopt;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return std::nullopt;
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pat, &res);
    std::optional<FontFace> out;
    FcChar8* wanted = nullptr;
    FcChar8* file = nullptr;
    FcPatternGetString(pat, FC_FAMILY, 0, &wanted);
    if (match && wanted && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        int index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // fontconfig always answers with something; only the family asked for will do.
        FcChar8* family = nullptr;
        for (int k = 0; FcPatternGetString(match, FC_FAMILY, k, &family) == FcResultMatch; ++k)
            if (lowerEquals(reinterpret_cast<char*>(family), reinterpret_cast<char*>(wanted))) {
                out = FontFace{reinterpret_cast<char*>(file), index};
                break;
            }
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pat);
    return out;
}

}  // namespace

std::optional<FontFace> matchFont(const std::string& pattern) {
    FcConfigPtr config(FcInitLoadConfigAndFonts());
    return matchIn(config.get(), pattern);
}

FontCache::FontCache(const WindowOptions& opt) {
    FcConfigPtr config(FcInitLoadConfigAndFonts());
    emoji_ = matchIn(config.get(), kEmojiFamily);
    if (!emoji_) emoji_ = existing(kEmojiFallback, 0);
    if (!opt.fontFile.empty()) {
        int index = opt.fontIndex;
        if (index < 0) {
            std::string name = std::filesystem::path(opt.fontFile).filename().string();
            index = name.rfind("NotoSansCJK", 0) == 0 && name.ends_with(".ttc") ? kNotoCjkScIndex : 0;
        }
        regular_ = {opt.fontFile, index};
        return;  // a face the player chose gets synthetic bold
    }
    if (auto f = matchIn(config.get(), kTextFamily)) regular_ = *f;
    else if (auto e = existing(kTextFallback, kNotoCjkScIndex)) regular_ = *e;
    else {
        warnOnce("font:text", std::string("font \"") + kTextFamily +
                                  "\" not found (install fonts-noto-cjk or pass --font FILE)");
        regular_ = {kTextFallback, kNotoCjkScIndex};
    }
    if (opt.fontIndex >= 0) regular_.index = opt.fontIndex;
    auto b = matchIn(config.get(), std::string(kTextFamily) + ":bold");
    if (!b) b = existing(kBoldFallback, kNotoCjkScIndex);
    if (b && (b->file != regular_.file || b->index != regular_.index)) bold_ = b;
}

TTF_Font* FontCache::open(const FontFace& face, int px, const std::string& what) {
    // The font library reads its file as it goes: only a regular file is given to it (a FIFO would
    // block the first frame).
    std::error_code ec;
    if (!std::filesystem::is_regular_file(face.file, ec)) {
        warnOnce("font:" + face.file, "cannot open " + what + " font " + face.file + ": not a regular file");
        return nullptr;
    }
    TTF_Font* f = TTF_OpenFontIndex(face.file.c_str(), px, face.index);
    if (!f)
        warnOnce("font:" + face.file, "cannot open " + what + " font " + face.file + " (face " +
                                          std::to_string(face.index) + "): " + TTF_GetError());
    return f;
}

TTF_Font* FontCache::text(int px, bool bold, int outlinePx) {
    px = std::clamp(px, 1, 1024);
#if SDL_TTF_VERSION_ATLEAST(2, 0, 18)
    // One font per face and kind, filled or outlined, resized as asked.
    auto key = std::make_tuple(0, bold, outlinePx > 0 ? 1 : 0);
#else
    auto key = std::make_tuple(px, bold, outlinePx);
#endif
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        const FontFace& face = bold && bold_ ? *bold_ : regular_;
        Sized s{FontPtr(open(face, px, "text")), px, outlinePx};
        if (s.font) {
            if (bold && !bold_) TTF_SetFontStyle(s.font.get(), TTF_STYLE_BOLD);
            if (outlinePx > 0) TTF_SetFontOutline(s.font.get(), outlinePx);
            TTF_SetFontHinting(s.font.get(), TTF_HINTING_LIGHT);
        }
        // A failed open is remembered too, so a missing font costs one attempt.
        it = fonts_.emplace(key, std::move(s)).first;
    }
    Sized& s = it->second;
    if (!s.font) return nullptr;
#if SDL_TTF_VERSION_ATLEAST(2, 0, 18)
    // Either change drops the font's glyph cache, so only a real change is made.
    if (s.px != px) {
        if (TTF_SetFontSize(s.font.get(), px) == 0) s.px = px;
        else warnOnce("font:size", "cannot set the text font to " + std::to_string(px) + " px: " + TTF_GetError());
    }
    if (s.outlinePx != outlinePx) {
        TTF_SetFontOutline(s.font.get(), outlinePx);
        s.outlinePx = outlinePx;
    }
#endif
    return s.font.get();
}

TTF_Font* FontCache::emoji() {
    if (emojiTried_) return emojiFont_.get();
    emojiTried_ = true;
    if (!emoji_) {
        warnOnce("font:emoji", std::string("font \"") + kEmojiFamily +
                                   "\" not found (install fonts-noto-color-emoji); emoji pictures stay empty");
        return nullptr;
    }
    emojiFont_.reset(open(*emoji_, kEmojiStrike, "emoji"));
    return emojiFont_.get();
}

void FontCache::clear() {
    fonts_.clear();
    emojiFont_.reset();
    emojiTried_ = false;
}

}  // namespace plat::sdl
