/*
 * Parses colour-tagged UTF-8 text into runs of one colour and wraps the runs to a width limit.
 * parseRichText and plainText share scanRich, so they agree on what is a tag. breakLines has
 * atomise cut the runs into atoms (words, single CJK characters, spaces, newlines) and mark where
 * a line may end, measures them with the caller's function, fills the lines one after another and
 * joins neighbouring atoms of a run again. A line's width is the sum of its atoms' widths, in the
 * caller's unit.
 */
#include "platform/sdl/TextLayout.h"

#include <deque>
#include <optional>

namespace plat::sdl {

// Decodes the character at `i`, which must lie inside `s`, and moves `i` past it. A bad lead byte,
// a sequence cut off by the end or a bad continuation byte gives 0xFFFD and moves on by one byte
// only, so a loop over the text always advances.
char32_t nextCodePoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The lead byte gives the top bits and each further byte adds six: E4 B8 AD starts as 4,
    // becomes 0x138 and then 0x4E2D.
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = byte(i + k);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    return cp;
}

namespace {

constexpr std::string_view kOpenTag = "<color=";
constexpr std::string_view kCloseTag = "</color>";

// A colour tag at `i`: its colour and length, or nothing when the text there is not a valid tag.
std::optional<std::pair<Color, size_t>> openTagAt(std::string_view t, size_t i) {
    if (t.substr(i, kOpenTag.size()) != kOpenTag) return std::nullopt;
    size_t end = t.find('>', i);
    if (end == std::string_view::npos) return std::nullopt;
    std::string value(t.substr(i + kOpenTag.size(), end - i - kOpenTag.size()));
    // One pair of matching quotes is dropped; the size check keeps a lone quote from counting as
    // both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    auto c = parseColor(value);
    if (!c) return std::nullopt;
    // The length runs from the '<' through the '>': with i = 0 and end = 11 it is 12.
    return std::make_pair(*c, end + 1 - i);
}

// Calls `emit` with each non-empty piece of text between tags and the colour on top of the stack,
// so nested tags return to the outer colour when closed. An invalid tag is left in the text.
template <class Emit>
void scanRich(std::string_view t, Color base, Emit&& emit) {
    std::vector<Color> stack{base};
    size_t i = 0, textStart = 0;
    auto flush = [&](size_t upTo) {
        if (upTo > textStart) emit(t.substr(textStart, upTo - textStart), stack.back());
    };
    while (i < t.size()) {
        if (t[i] == '<') {
            if (auto tag = openTagAt(t, i)) {
                flush(i);
                stack.push_back(tag->first);
                i += tag->second;
                textStart = i;
                continue;
            }
            // The base colour at the bottom is never popped; a closing tag with nothing open stays
            // in the text.
            if (t.substr(i, kCloseTag.size()) == kCloseTag && stack.size() > 1) {
                flush(i);
                stack.pop_back();
                i += kCloseTag.size();
                textStart = i;
                continue;
            }
        }
        ++i;
    }
    flush(t.size());
}

}  // namespace

std::vector<TextRun> parseRichText(std::string_view text, Color base) {
    std::vector<TextRun> runs;
    scanRich(text, base, [&](std::string_view piece, Color c) {
        // Pieces of equal colour become one run. Atoms never span runs, so a tag that changes
        // nothing does not cut a word in two.
        if (!runs.empty() && runs.back().color == c) runs.back().text += piece;
        else runs.push_back({std::string(piece), c});
    });
    return runs;
}

std::string plainText(std::string_view text) {
    std::string out;
    scanRich(text, Color{}, [&](std::string_view piece, Color) { out += piece; });
    return out;
}

namespace {

// Characters that a line may break beside without a space. Wider than its name: Hangul, emoji,
// symbols, the ellipsis and the em dash are in it too.
bool isCjk(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFF) ||
           (c >= 0x2600 && c <= 0x27BF) || c == 0x2026 || c == 0x2014;
}

// Marks that belong to the character before them (emoji joiners and modifiers, combining accents).
bool attachesToPrevious(char32_t c) {
    return c == 0x200D || c == 0xFE0E || c == 0xFE0F || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0x0300 && c <= 0x036F) || (c >= 0xE0020 && c <= 0xE007F);
}

// No line may start with these.
bool isClosingPunct(char32_t c) {
    switch (c) {
        case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF01: case 0xFF1F: case 0xFF1A:
        case 0xFF1B: case 0xFF09: case 0xFF3D: case 0xFF5D: case 0x300D: case 0x300F: case 0x3011:
        case 0x300B: case 0x3009: case 0x3015: case 0x2026: case 0xFF05: case 0x201D: case 0x2019:
        case 0x30FC: case 0xFF5E: case 0x00B7: case 0x30FB:
        case ',': case '.': case '!': case '?': case ':': case ';': case ')': case ']': case '}':
        case '%':
            return true;
        default:
            return false;
    }
}

// No line may end with these.
bool isOpeningPunct(char32_t c) {
    switch (c) {
        case 0xFF08: case 0xFF3B: case 0xFF5B: case 0x300C: case 0x300E: case 0x3010: case 0x300A:
        case 0x3008: case 0x3014: case 0x201C: case 0x2018: case '(': case '[': case '{':
            return true;
        default:
            return false;
    }
}

enum class Kind { Word, Cjk, Space, Newline };

// The piece of text that line breaking moves as a whole; it lies within one run. `first` and
// `last` are what the punctuation rules look at.
struct Atom {
    size_t run = 0;
    std::string text;
    Kind kind = Kind::Word;
    char32_t first = 0, last = 0;
    int width = 0;
    bool breakBefore = false;  // a line may end just before this atom
};

std::vector<Atom> atomise(const std::vector<TextRun>& runs) {
    std::vector<Atom> atoms;
    for (size_t r = 0; r < runs.size(); ++r) {
        std::string_view s = runs[r].text;
        size_t i = 0;
        bool continueWord = false;  // the previous atom is a word of this run that may grow
        while (i < s.size()) {
            size_t start = i;
            char32_t cp = nextCodePoint(s, i);
            std::string_view bytes = s.substr(start, i - start);
            // Dropped, so "\r\n" acts as one newline.
            if (cp == '\r') continue;
            // A mark at the start of a run, or after a space or newline, has nothing here to join
            // and goes on to open an atom of its own.
            if (!atoms.empty() && atoms.back().run == r && atoms.back().kind != Kind::Newline &&
                atoms.back().kind != Kind::Space && attachesToPrevious(cp)) {
                // `last` keeps the character before the mark, so the punctuation rules still see
                // that one. continueWord is kept as well: an accent does not end its word.
                atoms.back().text += bytes;
                // A joiner glues the next character into the same piece.
                if (cp == 0x200D && i < s.size()) {
                    size_t st = i;
                    nextCodePoint(s, i);
                    atoms.back().text += s.substr(st, i - st);
                }
                continue;
            }
            // A no-break space (U+00A0) falls to Word, so it offers no break.
            Kind k = cp == '\n' ? Kind::Newline
                     : (cp == ' ' || cp == '\t' || cp == 0x3000) ? Kind::Space
                     : isCjk(cp) ? Kind::Cjk
                                 : Kind::Word;
            // Words and spaces grow within their run. Each CJK character and each newline is an
            // atom of its own, so two newlines in a row leave an empty line.
            bool grow = !atoms.empty() && atoms.back().run == r &&
                        ((k == Kind::Word && continueWord) ||
                         (k == Kind::Space && atoms.back().kind == Kind::Space));
            if (grow) {
                atoms.back().text += bytes;
                atoms.back().last = cp;
            } else {
                atoms.push_back({r, std::string(bytes), k, cp, cp, 0, false});
            }
            continueWord = k == Kind::Word;
        }
    }
    // Needs both neighbours, so it runs once all atoms exist. Spaces are tested first, then
    // punctuation, then CJK: U+4E2D U+6587 may be parted, U+4E2D U+3002 may not, since a line must
    // not start with the full stop. Two words that touch, as when the colour changes inside a
    // word, get no break.
    for (size_t k = 1; k < atoms.size(); ++k) {
        Atom& a = atoms[k];
        const Atom& p = atoms[k - 1];
        if (a.kind == Kind::Newline || p.kind == Kind::Newline) continue;
        if (a.kind == Kind::Space || p.kind == Kind::Space) a.breakBefore = true;
        else if (isClosingPunct(a.first) || isOpeningPunct(p.last)) a.breakBefore = false;
        else a.breakBefore = a.kind == Kind::Cjk || p.kind == Kind::Cjk;
    }
    return atoms;
}

// A word that cannot fit on any line, cut into its characters (each may end a line).
std::vector<Atom> splitIntoCharacters(const Atom& a, const std::function<int(std::string_view)>& measure) {
    std::vector<Atom> out;
    std::string_view s = a.text;
    size_t i = 0;
    while (i < s.size()) {
        size_t start = i;
        char32_t cp = nextCodePoint(s, i);
        if (!out.empty() && attachesToPrevious(cp)) {
            out.back().text += s.substr(start, i - start);
            continue;
        }
        // Marked Cjk because breakLines splits only Word atoms, so a piece is never split again.
        out.push_back({a.run, std::string(s.substr(start, i - start)), Kind::Cjk, cp, cp, 0, !out.empty()});
    }
    // The first piece stands where the word stood, so it takes over whether a line may end there.
    if (!out.empty()) out.front().breakBefore = a.breakBefore;
    for (auto& c : out) c.width = measure(c.text);
    return out;
}

}  // namespace

// A maxWidth of 0 or less turns wrapping off: lines then end only at newlines.
std::vector<TextLine> breakLines(const std::vector<TextRun>& runs, int maxWidth,
                                 const std::function<int(std::string_view)>& measure) {
    std::vector<Atom> atoms = atomise(runs);
    // Empty text gives no lines, while a lone newline gives two empty ones.
    if (atoms.empty()) return {};
    for (auto& a : atoms)
        if (a.kind != Kind::Newline && maxWidth > 0) a.width = measure(a.text);

    std::vector<std::vector<Atom>> lines(1);
    int width = 0;
    bool softStart = false;  // the current line began at a soft break: leading spaces go
    auto trimEnd = [](std::vector<Atom>& line) {
        while (!line.empty() && line.back().kind == Kind::Space) line.pop_back();
    };
    auto visible = [](const std::vector<Atom>& line) {
        for (auto& a : line)
            if (a.kind != Kind::Space) return true;
        return false;
    };
    auto sum = [](const std::vector<Atom>& line) {
        int w = 0;
        for (auto& a : line) w += a.width;
        return w;
    };

    std::deque<Atom> queue(atoms.begin(), atoms.end());
    while (!queue.empty()) {
        Atom a = std::move(queue.front());
        queue.pop_front();
        // Adding to `lines` can invalidate this reference, so each branch below finishes with
        // `cur` before it does.
        auto& cur = lines.back();
        if (a.kind == Kind::Newline) {
            trimEnd(cur);
            lines.emplace_back();
            width = 0;
            softStart = false;
            continue;
        }
        if (maxWidth <= 0) {
            cur.push_back(std::move(a));
            continue;
        }
        if (a.kind == Kind::Space) {
            // Spaces never push a line over: trailing ones are dropped when it breaks.
            if (!(softStart && !visible(cur))) {
                width += a.width;
                cur.push_back(std::move(a));
            }
            continue;
        }
        // An exact fit counts: with a limit of 100 and 60 used, 40 still goes in and 41 does not.
        if (width + a.width <= maxWidth) {
            width += a.width;
            cur.push_back(std::move(a));
            continue;
        }
        if (!visible(cur)) {
            if (a.kind == Kind::Word && a.text.size() > 1) {
                auto chars = splitIntoCharacters(a, measure);
                if (chars.size() > 1) {
                    // The pieces go back to the front in order and are then fitted one by one like
                    // other atoms.
                    queue.insert(queue.begin(), chars.begin(), chars.end());
                    continue;
                }
            }
            // A single character wider than the line: it gets the line to itself.
            width += a.width;
            cur.push_back(std::move(a));
            continue;
        }
        if (a.breakBefore) {
            trimEnd(cur);
            lines.emplace_back();
            width = 0;
            softStart = true;
            // Tried again on the empty line, where it is placed or split, so the loop moves on.
            queue.push_front(std::move(a));
            continue;
        }
        // Break at the last place inside the line where a break is allowed.
        size_t at = 0;
        // Stops at 1: moving the whole line would gain nothing. If the line holds "foo", a space
        // and "bar", and "baz" of another colour does not fit, the break falls before "bar", so
        // "barbaz" stays together.
        for (size_t j = cur.size(); j-- > 1;)
            if (cur[j].breakBefore && cur[j].kind != Kind::Space) {
                at = j;
                break;
            }
        std::vector<Atom> moved;
        if (at > 0) {
            moved.assign(std::make_move_iterator(cur.begin() + at), std::make_move_iterator(cur.end()));
            cur.erase(cur.begin() + at, cur.end());
        }
        // With no break point (one word spread over several colours), the word is cut here.
        trimEnd(cur);
        lines.emplace_back(std::move(moved));
        // The moved atoms already take up room on the new line; starting from 0 would let it
        // overflow.
        width = sum(lines.back());
        softStart = true;
        queue.push_front(std::move(a));
    }

    std::vector<TextLine> out;
    out.reserve(lines.size());
    for (auto& line : lines) {
        TextLine tl;
        // Matches no run, so the first atom of each line opens a segment.
        size_t lastRun = SIZE_MAX;
        for (auto& a : line) {
            if (a.run == lastRun) tl.back().text += a.text;
            else tl.push_back({std::move(a.text), runs[a.run].color});
            lastRun = a.run;
        }
        // An empty line is kept as an empty entry, so blank lines hold their place.
        out.push_back(std::move(tl));
    }
    return out;
}

}  // namespace plat::sdl
