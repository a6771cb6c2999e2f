#pragma once
// JSON read from outside the program (a save, a collection text, a template, a carried file), with
// one bound on its nesting. The parser keeps its own stack, but copying, comparing and writing a
// value recurse once per level: a value nested tens of thousands of levels deep (a few hundred KB of
// brackets) would overflow the call stack at its first write. Every JSON read of the game goes
// through `parseJson`, so no value in memory, and so no JSON the game writes, is deeper than the bound.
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

// Parses `text`; on any fault returns a discarded value and says why in `problem`. A NUL byte is a
// fault: the parser would take it for the end of the text and read only what comes before it.
// `callback` is the parser's own (nullptr for none); `ignoreComments` allows // and /* */.
template <class Json>
Json parseJson(std::string_view text, JsonProblem& problem, typename Json::parser_callback_t callback = nullptr,
               bool ignoreComments = false) {
    problem = {};
    if (text.find('\0') != std::string_view::npos) {
        problem.fault = JsonFault::NulByte;
        return Json(Json::value_t::discarded);
    }
    bool tooDeep = false;
    // `depth` of a container's start is the number of containers around it.
    typename Json::parser_callback_t bounded = [&](int depth, typename Json::parse_event_t event, Json& parsed) {
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth >= kMaxJsonDepth) {
            tooDeep = true;
            return false;  // dropped: nothing that deep is ever built
        }
        return callback ? callback(depth, event, parsed) : true;
    };
    Json j;
    try {
        j = Json::parse(text.begin(), text.end(), bounded, /*allow_exceptions=*/true, ignoreComments);
    } catch (const nlohmann::json::exception& e) {
        problem.fault = JsonFault::Syntax;
        problem.detail = e.what();
        return Json(Json::value_t::discarded);
    }
    if (tooDeep) {
        problem.fault = JsonFault::TooDeep;
        return Json(Json::value_t::discarded);
    }
    if (j.is_discarded()) problem.fault = JsonFault::Syntax;  // the caller's callback dropped it all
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
