/*
 * Turns worn items into the save's JSON text and back, and looks up an item's names, pictures,
 * value and colour from its stored indexes at each call. The savedjson helpers share one scheme:
 * false with a problem text means a wrong shape and ends the read, while an absent member is only
 * noted in a list and keeps its default. fromJson parses the object, reads the record list, then
 * turns the collected notes into a problem text beside a result that is still usable.
 */
#include "Manager/EquipManager.h"

#include <limits>

#include "Manager/CsvManager.h"
#include "Manager/ResManager.h"
#include "Manager/StoredRanges.h"
#include "platform/JsonRead.h"

namespace Quen {

namespace savedjson {

bool toInt32(const Json& v, int& out) {
    // The unsigned test must come first, because is_number_integer is true for unsigned numbers
    // too: 18446744073709551615 read as int64_t would become -1 and pass the range check.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())) return false;
    } else if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    } else {
        // Fractions end here along with texts, booleans and null; so does 3.0, which the library
        // holds as floating point.
        return false;
    }
    out = v.get<int>();
    return true;
}

bool readInt(const Json& obj, const char* name, const std::string& where, int& out,
             std::vector<std::string>& missing, std::string& problem) {
    const auto it = obj.find(name);
    if (it == obj.end()) {
        missing.push_back(where + "." + name);
        return true;
    }
    // A member written as null counts as present, so it is refused here instead of taking the
    // default.
    if (!toInt32(*it, out)) {
        problem = where + "." + name + " is not a 32-bit whole number: " + it->dump();
        return false;
    }
    return true;
}

bool parseObject(const std::string& text, const char* owner, Json& out, std::string& problem) {
    plat::JsonProblem fault;
    out = plat::parseJson<Json>(text, fault);
    if (fault) {
        problem = std::string(owner) + " is " + fault.message();
        return false;
    }
    if (!out.is_object()) {
        problem = std::string(owner) + " is not a JSON object";
        return false;
    }
    return true;
}

std::string describeMissing(const std::vector<std::string>& missing) {
    constexpr size_t kNamed = 20;  // a message, not a listing of a hand-made file
    std::string text;
    // With 23 absent members the first 20 are named and the text ends in "and 3 more".
    for (size_t i = 0; i < missing.size() && i < kNamed; ++i) text += (text.empty() ? "" : ", ") + missing[i];
    if (missing.size() > kNamed) text += " and " + std::to_string(missing.size() - kNamed) + " more";
    return "absent, given defaults: " + text;
}

}  // namespace savedjson

std::string EquipData::equip_name() const {
    // Each type starts two entries after the one before: type 3 with index 1 gives 1 + 2 * 3 = 7.
    // The icon list uses the same layout.
    return cellText(tables().equip_name_data, 1, equip_index + 2 * equip_type);
}

std::string EquipData::quality_name() const {
    return cellText(tables().equip_quality_data, 0, equip_quality);
}

std::string EquipData::type_name() const {
    // The value table holds type names along one edge and value names along the other; both
    // lookups add 1 to pass the shared corner cell.
    return cellText(tables().equip_value_data, 0, equip_type + 1);
}

plat::PictureAsset EquipData::equip_sprite() const {
    const ResManager* res = ResManager::Instance();
    return res ? ResManager::pictureAt(res->res_equip_icon, equip_index + 2 * equip_type) : plat::PictureAsset{};
}

plat::PictureAsset EquipData::quality_sprite() const {
    const ResManager* res = ResManager::Instance();
    return res ? ResManager::pictureAt(res->res_equip_quality, equip_quality) : plat::PictureAsset{};
}

float EquipData::getEquipValue(int index) const { return rules::equipValue(*this, tables(), index); }

std::string EquipData::getEquipValueName(int index) const {
    return cellText(tables().equip_value_data, index + 1, 0);
}

int EquipData::getNameColor(int index) const { return qualityColorPart(equip_quality, index); }

int qualityColorPart(int quality, int part) { return rules::qualityColorPart(tables(), quality, part); }

plat::Color qualityColor(int quality) {
    // The casts keep only the low eight bits, so the table's colour parts have to lie within 0 to
    // 255.
    return {uint8_t(qualityColorPart(quality, 0)), uint8_t(qualityColorPart(quality, 1)),
            uint8_t(qualityColorPart(quality, 2)), 255};
}

std::string EquipManager::toJson() const {
    savedjson::Json list = savedjson::Json::array();
    for (const auto& e : equip_list) list.push_back(savedjson::recordToJson(e));
    savedjson::Json j = savedjson::Json::object();
    j["equip_list"] = std::move(list);
    return j.dump();
}

std::shared_ptr<EquipManager> EquipManager::fromJson(const std::string& text, std::string& problem) {
    problem.clear();
    if (text.empty()) return nullptr;
    savedjson::Json j;
    if (!savedjson::parseObject(text, "EquipManager", j, problem)) return nullptr;
    auto m = std::make_shared<EquipManager>();
    std::vector<std::string> missing;
    if (!savedjson::readRecordList<EquipData>(j, "equip_list", "EquipManager", missing, problem,
                                              [&](EquipData&& e) { m->equip_list.push_back(e); }, kMaxWornPieces))
        return nullptr;
    // This assigns, while the length note below appends, so it has to run first or it would wipe
    // that note.
    if (!missing.empty()) problem = savedjson::describeMissing(missing);
    // The reader stops at the bound without a word, so the stored list is measured again here. The
    // manager is still returned, with this text set.
    if (const size_t n = savedjson::listLength(j, "equip_list"); n > size_t(kMaxWornPieces))
        problem += (problem.empty() ? "" : "; ") + std::string("equip_list holds ") + std::to_string(n) +
                   " pieces, more than the " + std::to_string(kMaxWornPieces) + " worn at most: the first " +
                   std::to_string(kMaxWornPieces) + " are kept";
    return m;
}

std::string EquipManager::pieceToJson(const EquipData& piece) { return savedjson::recordToJson(piece).dump(); }

bool EquipManager::pieceFromJson(const std::string& text, EquipData& piece, std::string& problem) {
    problem.clear();
    savedjson::Json j;
    if (!savedjson::parseObject(text, "the piece", j, problem)) return false;
    std::vector<std::string> missing;
    // Read into a local so that a failed read leaves the caller's piece untouched. On success the
    // names of absent members are dropped and `problem` stays empty.
    EquipData read;
    if (!savedjson::recordFromJson(j, read, "the piece", missing, problem)) return false;
    piece = read;
    return true;
}

}  // namespace Quen
