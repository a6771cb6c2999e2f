/*
 * Looks keys up in kStoredRanges for two uses that treat an excess differently: clampStored pulls
 * a value into its range, while rangeProblem describes it so that an import can refuse it. Keys
 * without a range pass both unchanged, except the two collection texts, whose list lengths
 * rangeProblem bounds.
 */
#include "Manager/StoredRanges.h"

#include <algorithm>

#include "Manager/EquipManager.h"

namespace Quen {

std::optional<StoredRange> storedRange(std::string_view key) {
    for (const StoredRange& r : kStoredRanges)
        if (r.key == key) return r;
    return std::nullopt;
}

int clampStored(std::string_view key, int value) {
    const auto r = storedRange(key);
    return r ? std::clamp(value, r->min, r->max) : value;
}

std::string rangeProblem(const std::string& key, const nlohmann::ordered_json& value) {
    if (const auto r = storedRange(key)) {
        int v = 0;
        // A value that is no 32-bit integer passes here because kindProblem has already reported
        // it.
        if (!savedjson::toInt32(value, v) || (v >= r->min && v <= r->max)) return {};
        return "must be between " + std::to_string(r->min) + " and " + std::to_string(r->max) + ", not " +
               std::to_string(v);
    }
    const bool roster = key == "YaoManager";
    if ((!roster && key != "EquipManager") || !value.is_string() || value.get_ref<const std::string&>().empty())
        return {};
    savedjson::Json j;
    std::string unused;
    if (!savedjson::parseObject(value.get_ref<const std::string&>(), key.c_str(), j, unused)) return {};
    // Counted on the parsed JSON, as a roster loaded through fromJson is already cut to its bound.
    const size_t n = savedjson::listLength(j, roster ? "yao_shou_list" : "equip_list");
    const int max = roster ? kMaxRoster : kMaxWornPieces;
    if (n <= size_t(max)) return {};
    return "holds " + std::to_string(n) + (roster ? " interns in yao_shou_list; a roster holds" : " pieces in equip_list; the worn list holds") +
           " between 0 and " + std::to_string(max);
}

}  // namespace Quen
