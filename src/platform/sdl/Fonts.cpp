#include "platform/sdl/Fonts.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/FileRead.h"

namespace plat::sdl {

namespace {

constexpr const char* kTextFamily = "Noto Sans CJK SC";
constexpr const char* kEmojiFamily = "Noto Color Emoji";
// Inside the Noto CJK collections the Simplified Chinese face is the third.
constexpr int kNotoCjkScIndex = 2;

std::mutex& facesLock() {
    static std::mutex m;
    return m;
}

// A font file this small (the browser's subsets) is read once and every size opens from memory:
// the font library reads its file in many small pieces as it opens a face and loads glyphs, and in
// the browser each piece is a call out of the module. The system's CJK collections, tens of MB,
// are read from their files as they are used. Called under facesLock; kept for the run (a game
// uses three faces at most).
constexpr std::uintmax_t kInMemoryFontBytes = 8u << 20;

const std::string* fontBytes(const std::string& file) {
    static std::map<std::string, std::unique_ptr<const std::string>> kept;
    if (auto it = kept.find(file); it != kept.end()) return it->second.get();
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kInMemoryFontBytes) return nullptr;
    FileRead r = readWholeFile(file, kInMemoryFontBytes);
    if (!r.ok()) return nullptr;  // opened from the file, which reports why
    return (kept[file] = std::make_unique<const std::string>(std::move(r.text))).get();
}

}  // namespace

void FontCache::Closer::operator()(TTF_Font* f) const {
    std::lock_guard lk(facesLock());
    TTF_CloseFont(f);
}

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

FontCache FontCache::sibling() const {
    FontCache c;
    c.regular_ = regular_;
    c.bold_ = bold_;
    c.emoji_ = emoji_;
    return c;
}

TTF_Font* FontCache::open(const FontFace& face, int px, const std::string& what) {
    // The font library reads its file as it goes: only a regular file is given to it (a FIFO would
    // block the first frame).
    std::error_code ec;
    if (!std::filesystem::is_regular_file(face.file, ec)) {
        warnOnce("font:" + face.file, "cannot open " + what + " font " + face.file + ": not a regular file");
        return nullptr;
    }
    TTF_Font* f = nullptr;
    {
        std::lock_guard lk(facesLock());
        if (const std::string* bytes = fontBytes(face.file))
            f = TTF_OpenFontIndexRW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1, px, face.index);
        else
            f = TTF_OpenFontIndex(face.file.c_str(), px, face.index);
    }
    if (!f)
        warnOnce("font:" + face.file, "cannot open " + what + " font " + face.file + " (face " +
                                          std::to_string(face.index) + "): " + TTF_GetError());
    return f;
}

TTF_Font* FontCache::text(int px, bool bold, int outlinePx) {
    px = std::clamp(px, 1, 1024);
    const std::pair<bool, bool> kind{bold, outlinePx > 0};
    if (failed_.count(kind)) return nullptr;
    std::vector<Sized>& pool = pools_[kind];
    ++clock_;
    for (Sized& s : pool)
        if (s.px == px && s.outlinePx == outlinePx) {
            s.used = clock_;
            return s.font.get();
        }
    auto setUp = [&](Sized& s) {
        if (bold && !bold_) TTF_SetFontStyle(s.font.get(), TTF_STYLE_BOLD);
        if (outlinePx > 0) TTF_SetFontOutline(s.font.get(), outlinePx);
        TTF_SetFontHinting(s.font.get(), TTF_HINTING_LIGHT);
        s.px = px;
        s.outlinePx = outlinePx;
        s.used = clock_;
        return s.font.get();
    };
    const FontFace& face = bold && bold_ ? *bold_ : regular_;
    auto lru = std::min_element(pool.begin(), pool.end(), [](auto& a, auto& b) { return a.used < b.used; });
#if SDL_TTF_VERSION_ATLEAST(2, 0, 18)
    if (pool.size() >= kFontsPerKind) {
        // Every font of the kind is held at another size: the one used longest ago changes size,
        // which drops its glyphs but costs far less than opening another.
        if (TTF_SetFontSize(lru->font.get(), px) != 0) {
            warnOnce("font:size", "cannot set the text font to " + std::to_string(px) + " px: " + TTF_GetError());
            return nullptr;
        }
        return setUp(*lru);
    }
#endif
    Font font(open(face, px, "text"));
    if (!font) {
        // A failed open is remembered, so a missing font costs one attempt.
        failed_.insert(kind);
        return nullptr;
    }
    if (pool.size() >= kFontsPerKind) pool.erase(lru);
    pool.push_back({std::move(font)});
    return setUp(pool.back());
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
    // Its glyphs are bitmaps, which no hinting changes; but with light hinting the font library
    // reads an emoji's advance from the face's metrics, where the default would decode the emoji's
    // PNG for it before the glyph itself decodes it again (the shaper asks for every advance).
    if (emojiFont_) TTF_SetFontHinting(emojiFont_.get(), TTF_HINTING_LIGHT);
    return emojiFont_.get();
}

void FontCache::clear() {
    pools_.clear();
    failed_.clear();
    emojiFont_.reset();
    emojiTried_ = false;
}

}  // namespace plat::sdl
