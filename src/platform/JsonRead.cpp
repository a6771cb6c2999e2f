/*
 * Examines JSON text without building a document. The first function walks the bytes once,
 * tracking strings, nesting and, if allowed, comments, and stops early on a NUL or too much depth.
 * It does not check the grammar: brackets are not matched by kind. The second runs the library's
 * event parser to find outermost keys that occur more than once.
 */
#include "platform/JsonRead.h"

#include <cstring>
#include <set>

namespace plat {

JsonShape scanJson(std::string_view text, bool comments) {
    JsonShape shape;
    const char* p = text.data();
    const char* const end = p + text.size();
    int depth = 0;
    bool topIsObject = false;
    while (p < end) {
        const char c = *p++;
        switch (c) {
            case '\0': shape.nul = true; return shape;
            case '"':
                // A string: skip to its closing quote, over escapes; a NUL inside counts too.
                while (p < end && *p != '"') {
                    if (*p == '\0') {
                        shape.nul = true;
                        return shape;
                    }
                    // An escape is stepped over as a pair, so the quote in \" does not end the
                    // string; a backslash as the last byte moves by one, keeping p within the
                    // text.
                    p += *p == '\\' && p + 1 < end ? 2 : 1;
                }
                if (p < end) ++p;
                break;
            case '{':
            case '[':
                if (depth == 0) topIsObject = c == '{';
                if (++depth > kMaxJsonDepth) {
                    shape.tooDeep = true;
                    // The rest is still scanned for NUL bytes, the first fault to name.
                    shape.nul = std::memchr(p, '\0', size_t(end - p)) != nullptr;
                    return shape;
                }
                break;
            case '}':
            case ']':
                // A stray closing bracket leaves the depth at zero instead of making it negative.
                if (depth > 0) --depth;
                break;
            case ':':
                // One colon per member: {"a":1,"b":{"c":2}} counts 2, since the colon after c is
                // at depth 2 and those inside strings were skipped above.
                if (depth == 1 && topIsObject) ++shape.topMembers;
                break;
            case '/':
                // With comments allowed, their content is skipped so that quotes, brackets and
                // colons in it do not count.
                if (!comments || p >= end) break;
                if (*p == '/') {
                    while (p < end && *p != '\n') {
                        if (*p++ == '\0') shape.nul = true;
                    }
                } else if (*p == '*') {
                    ++p;
                    while (p < end && !(*p == '*' && p + 1 < end && p[1] == '/')) {
                        if (*p++ == '\0') shape.nul = true;
                    }
                    // Steps past the closing mark, or stays at the end when the comment is never
                    // closed.
                    p = p + 1 < end ? p + 2 : end;
                }
                if (shape.nul) return shape;
                break;
            default: break;
        }
    }
    return shape;
}

namespace {

// Notes the keys at the outermost level; nothing is built.
struct TopKeys : nlohmann::json_sax<nlohmann::json> {
    int depth = 0;
    std::set<std::string> seen;
    // Keys already reported: with "a" three times, the second enters it here and in the result,
    // the third adds nothing.
    std::set<std::string> named;
    std::vector<std::string> repeated;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return ++depth, true; }
    bool end_object() override { return --depth, true; }
    bool start_array(std::size_t) override { return ++depth, true; }
    bool end_array() override { return --depth, true; }
    bool key(string_t& k) override {
        // Arrays raise the depth too, so keys of objects inside a top-level array are ignored.
        if (depth == 1 && !seen.insert(k).second && named.insert(k).second) repeated.push_back(k);
        return true;
    }
    // Returning false ends the parse; repeats noted before the error are still returned, as the
    // caller ignores the parse result.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

}  // namespace

std::vector<std::string> repeatedTopKeys(std::string_view text, bool comments) {
    TopKeys keys;
    nlohmann::json::sax_parse(text.begin(), text.end(), &keys, nlohmann::json::input_format_t::json,
                              /*strict=*/true, comments);
    return std::move(keys.repeated);
}

}  // namespace plat
