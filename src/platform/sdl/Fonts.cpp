#include "platform/sdl/Fonts.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace plat::sdl {

namespace {

constexpr const char* kTextFamily = "Noto Sans CJK SC";
constexpr const char* kEmojiFamily = "Noto Color Emoji";
// Inside the Noto CJK collections the Simplified Chinese face is the third.
constexpr int kNotoCjkScIndex = 2;

}  // namespace

FontCache::FontCache(const WindowOptions& opt) {
    shell::Faces offered = shell::systemFaces();
    emoji_ = offered.emoji;
    if (!opt.fontFile.empty()) {
        int index = opt.fontIndex;
        if (index < 0) {
            std::string name = std::filesystem::path(opt.fontFile).filename().string();
            index = name.rfind("NotoSansCJK", 0) == 0 && name.ends_with(".ttc") ? kNotoCjkScIndex : 0;
        }
        regular_ = {opt.fontFile, index};
        return;  // a face the player chose gets synthetic bold
    }
    if (offered.regular) regular_ = *offered.regular;
    else
        warnOnce("font:text", std::string("font \"") + kTextFamily +
                                  "\" not found (install fonts-noto-cjk or pass --font FILE)");
    if (opt.fontIndex >= 0) regular_.index = opt.fontIndex;
    const auto& b = offered.bold;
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
