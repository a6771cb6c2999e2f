#pragma once
// JSON read from outside the program (a save, a collection text, a template, a carried file), with
// one bound on its nesting. The parser keeps its own stack, but copying, comparing and writing a
// value recurse once per level: a value nested tens of thousands of levels deep (a few hundred KB of
// brackets) would overflow the call stack at its first write. Every JSON read of the game goes
// through `parseJson`, so no value in memory, and so no JSON the game writes, is deeper than the bound.
//
// Reading is linear in the size of the text: the nesting and the NUL bytes are found by one scan of
// the bytes before the library's plain parse (its callback parser re-scans a container after every
// member it closes, hours for a list of millions of empty objects).
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace plat {

// The deepest nesting of arrays and objects the game reads. A save is one level (three inside a
// collection text), the deepest screen template about a dozen: the bound leaves room to spare and
// stays far below what the call stack holds.
inline constexpr int kMaxJsonDepth = 64;

enum class JsonFault { None, Syntax, TooDeep, NulByte };

struct JsonProblem {
    JsonFault fault = JsonFault::None;
    std::string detail;  // the parser's words for a syntax error
    // Not a fault: the keys of the outermost object given more than once, each named once, in the
    // order of their second appearance. The parsed value holds each such key once, at its first
    // place, with its last value.
    std::vector<std::string> repeatedKeys;

    explicit operator bool() const { return fault != JsonFault::None; }
    // One line for a message: "not valid JSON: ...", "nested deeper than 64 levels", ...
    std::string message() const {
        switch (fault) {
            case JsonFault::None: return {};
            case JsonFault::Syntax: return detail.empty() ? "not valid JSON" : "not valid JSON: " + detail;
            case JsonFault::TooDeep: return "not valid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            case JsonFault::NulByte: return "not valid JSON: it holds a NUL byte";
        }
        return {};
    }
};

// What one scan of a text's bytes finds, strings and (when allowed) comments skipped.
struct JsonShape {
    bool nul = false;          // a NUL byte anywhere
    bool tooDeep = false;      // a bracket opens past kMaxJsonDepth (the scan stops there)
    std::size_t topMembers = 0;  // members of the outermost object: the colons at its level
};
JsonShape scanJson(std::string_view text, bool comments);

// The keys of the outermost object of `text` given more than once (see JsonProblem::repeatedKeys).
// `text` must be valid JSON; a second, linear pass only made when the shape's count of members and
// the parsed object's size differ.
std::vector<std::string> repeatedTopKeys(std::string_view text, bool comments);

// Parses `text`; on any fault returns a discarded value and says why in `problem`. A NUL byte is a
// fault: the parser would take it for the end of the text and read only what comes before it.
// `ignoreComments` allows // and /* */.
template <class Json>
Json parseJson(std::string_view text, JsonProblem& problem, bool ignoreComments = false) {
    problem = {};
    const JsonShape shape = scanJson(text, ignoreComments);
    if (shape.nul) {
        problem.fault = JsonFault::NulByte;
        return Json(Json::value_t::discarded);
    }
    if (shape.tooDeep) {
        problem.fault = JsonFault::TooDeep;
        return Json(Json::value_t::discarded);
    }
    Json j;
    try {
        j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true, ignoreComments);
    } catch (const nlohmann::json::exception& e) {
        problem.fault = JsonFault::Syntax;
        problem.detail = e.what();
        return Json(Json::value_t::discarded);
    }
    if (j.is_object() && j.size() != shape.topMembers) problem.repeatedKeys = repeatedTopKeys(text, ignoreComments);
    return j;
}

// Whether `j` nests no deeper than the bound; walks without recursing, so any value may be asked.
template <class Json>
bool withinDepth(const Json& j) {
    std::vector<std::pair<const Json*, int>> open{{&j, 1}};
    while (!open.empty()) {
        auto [v, level] = open.back();
        open.pop_back();
        if (!v->is_structured()) continue;
        if (level > kMaxJsonDepth) return false;
        for (const auto& child : *v) open.push_back({&child, level + 1});
    }
    return true;
}

}  // namespace plat
