/*
 * Looks a key up in the range table, then either pulls a value into its range for the game's
 * readers or words a complaint for the import. A key without a row passes unchanged, except that
 * the roster inside a YaoManager text is measured too.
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
        if (!savedjson::toInt32(value, v) || (v >= r->min && v <= r->max)) return {};
        return "must be between " + std::to_string(r->min) + " and " + std::to_string(r->max) + ", not " +
               std::to_string(v);
    }
    if (key != "YaoManager" || !value.is_string() || value.get_ref<const std::string&>().empty()) return {};
    savedjson::Json j;
    std::string unused;
    if (!savedjson::parseObject(value.get_ref<const std::string&>(), "YaoManager", j, unused)) return {};
    const auto roster = j.find("yao_shou_list");
    // A roster of 1000 passes and one of 1001 is reported; a missing list, or one that is no
    // array, passes here.
    if (roster == j.end() || !roster->is_array() || roster->size() <= size_t(kMaxRoster)) return {};
    return "holds " + std::to_string(roster->size()) + " interns in yao_shou_list; a roster holds between 0 and " +
           std::to_string(kMaxRoster);
}

}  // namespace Quen
