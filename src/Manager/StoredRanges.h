#pragma once
// The values a stored count can take in play, with room to spare, in one table that the game's
// readers, the screens and the import check all use. A count outside its range can only come from
// a file edited by hand or by a helper: the game reads it clamped into the range (so no screen builds
// a million heads, no loop runs to the int limit and no +1 overflows), and an import refuses it.
#include <array>
#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Quen {

struct StoredRange {
    std::string_view key;
    int min;
    int max;
};

// Recruit slots: 3 at the start and one more per watched video, so a thousand is years of videos.
inline constexpr int kMaxRecruitSlots = 1000;
// The roster holds one intern per recruit slot; a stored roster longer than this is read up to here.
inline constexpr int kMaxRoster = kMaxRecruitSlots;
// The worn list holds one piece per type, about a dozen types in the tables: a stored list longer
// than this is read up to here.
inline constexpr int kMaxWornPieces = 100;

inline constexpr std::array kStoredRanges{
    StoredRange{"yao_lan_count", 0, kMaxRecruitSlots},
    // Work places: 1 at the start, one more per video, three on the recruit screen.
    StoredRange{"qiyu_place_open", 0, 10},
    // The level inside a tier of ten, and the stage inside a chapter of ten.
    StoredRange{"total_level", 0, 9},
    StoredRange{"small_gk_index", 0, 9},
    // The battle's speed buttons go round 1, 2, 3; 0 would stop the battle clock for good.
    StoredRange{"battle_speed", 1, 3},
    // The task of the chain of five.
    StoredRange{"task_index", 0, 4},
    // The furnace's nine levels (its screen's MAX_LV): past them the forge finds no odds and draws
    // only the lowest quality, and below them an upgrade would cost nothing.
    StoredRange{"luzi_level", 0, 8},
    // The promotion tier: sixteen in the tables, with room for them to grow; below 0 the level
    // shown and the experience it needs would turn negative.
    StoredRange{"break_level", 0, 99},
    // The stage chapter has no end (the enemies grow with it), but a negative one would be shown as
    // "-2 - 1" and fought against enemies of negative strength.
    StoredRange{"big_gk_index", 0, INT_MAX},
};

// The range of `key`, or nullopt for a key whose every 32-bit value is one the game can use.
std::optional<StoredRange> storedRange(std::string_view key);

// `value` as the game reads `key`: clamped into its range when it has one.
int clampStored(std::string_view key, int value);

// For the import: empty when the stored `value` of `key` lies in its range (the roster of a
// "YaoManager" text and the worn list of an "EquipManager" text included); else what is wrong, to follow the key's name in a message. A value of
// the wrong kind is not this check's to report and passes.
std::string rangeProblem(const std::string& key, const nlohmann::ordered_json& value);

}  // namespace Quen
