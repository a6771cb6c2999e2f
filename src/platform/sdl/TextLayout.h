#pragma once
// Rich text and line breaking for labels, independent of any font: the renderer measures, this
// decides where lines go. Kept apart from SDL so its rules can be tested with a fake measure.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace plat::sdl {

struct TextRun {
    std::string text;
    Color color;
    bool operator==(const TextRun&) const = default;
};

using TextLine = std::vector<TextRun>;

// Splits `text` into runs of one colour. <color=#RRGGBB[AA]>…</color> tags nest (innermost wins);
// a tag that does not parse, or a </color> with nothing open, stays as literal text. Adjacent runs
// of the same colour are merged; empty runs are dropped.
std::vector<TextRun> parseRichText(std::string_view text, Color base);

// The same text with every colour tag taken out (what a player reads).
std::string plainText(std::string_view text);

// Lays runs out in lines: every '\n' ends a line; with `maxWidth` > 0 a line also ends before the
// piece that would make it wider. Chinese, Japanese and Korean text may break between any two
// characters, except before closing punctuation (，。！？…) or after opening punctuation (（「《);
// other text breaks at spaces, and a word wider than a whole line is cut between characters.
// Spaces where a line was broken are dropped. `measure` gives the width of a piece of text.
std::vector<TextLine> breakLines(const std::vector<TextRun>& runs, int maxWidth,
                                 const std::function<int(std::string_view)>& measure);

// UTF-8 helpers.
// Decodes the code point at `i` and advances `i`; malformed bytes decode as U+FFFD, one byte each.
char32_t nextCodePoint(std::string_view s, size_t& i);

}  // namespace plat::sdl
