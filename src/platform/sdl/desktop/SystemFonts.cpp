// The desktop's faces: Noto Sans CJK SC and Noto Color Emoji as fontconfig finds them, else where
// Debian installs them.
#include <fontconfig/fontconfig.h>

#include <cctype>
#include <filesystem>
#include <memory>

#include "platform/sdl/Fonts.h"
#include "platform/sdl/Shell.h"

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

namespace shell {

Faces systemFaces() {
    FcConfigPtr config(FcInitLoadConfigAndFonts());
    Faces f;
    f.emoji = matchIn(config.get(), kEmojiFamily);
    if (!f.emoji) f.emoji = existing(kEmojiFallback, 0);
    f.regular = matchIn(config.get(), kTextFamily);
    if (!f.regular) f.regular = existing(kTextFallback, kNotoCjkScIndex);
    f.bold = matchIn(config.get(), std::string(kTextFamily) + ":bold");
    if (!f.bold) f.bold = existing(kBoldFallback, kNotoCjkScIndex);
    return f;
}

}  // namespace shell
}  // namespace plat::sdl
