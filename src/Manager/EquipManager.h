#pragma once
// The worn items, saved as one compact JSON text under "EquipManager".
//
// The stored form of the three saved collections is part of the player's save: one object per record
// and per manager, members named as the fields and in declaration order, integers in decimal, no
// white space. The helpers in `savedjson` below write and read that form for all three.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Rules/Records.h"
#include "platform/Resources.h"

namespace Quen {

namespace savedjson {

using Json = nlohmann::ordered_json;

// The record as a JSON object, its fields (listed by the record in `kFields`) in declaration order.
template <class R>
Json recordToJson(const R& r) {
    Json j = Json::object();
    for (const auto& [name, member] : R::kFields) j[name] = r.*member;
    return j;
}

// A JSON value that is a 32-bit whole number; false for any other value.
bool toInt32(const Json& v, int& out);

// Reads a 32-bit whole number member. Absent: `out` keeps its value and `where.name` is noted in
// `missing`. Present but of another kind: false, with `problem` set (the wrong shape).
bool readInt(const Json& obj, const char* name, const std::string& where, int& out,
             std::vector<std::string>& missing, std::string& problem);

// Fills `r` from the object `j`; members that are absent keep the record's defaults.
template <class R>
bool recordFromJson(const Json& j, R& r, const std::string& where, std::vector<std::string>& missing,
                    std::string& problem) {
    if (!j.is_object()) {
        problem = where + " is not an object";
        return false;
    }
    for (const auto& [name, member] : R::kFields)
        if (!readInt(j, name, where, r.*member, missing, problem)) return false;
    return true;
}

// Reads the list member `name` of `obj` record by record, handing each to `add`. An absent list is
// noted in `missing` and read as empty; a list that is not an array, or a record of the wrong shape,
// gives false with `problem` set.
// Records past `max` are not read at all (a list of millions costs nothing beyond its parse); the
// caller compares the list's length with its bound and says what was left out.
template <class R, class Add>
bool readRecordList(const Json& obj, const char* name, const std::string& owner,
                    std::vector<std::string>& missing, std::string& problem, Add&& add,
                    std::size_t max = std::size_t(-1)) {
    const auto it = obj.find(name);
    if (it == obj.end()) {
        missing.push_back(owner + "." + name);
        return true;
    }
    if (!it->is_array()) {
        problem = owner + "." + name + " is not a list";
        return false;
    }
    for (size_t i = 0; i < it->size() && i < max; ++i) {
        R r;
        if (!recordFromJson((*it)[i], r, owner + "." + name + "[" + std::to_string(i) + "]", missing, problem))
            return false;
        add(std::move(r));
    }
    return true;
}

// Parses `text` as one JSON object; false with `problem` set when it is not.
bool parseObject(const std::string& text, const char* owner, Json& out, std::string& problem);

// The length of the list member `name` of `obj`; 0 when it is absent or no list.
inline std::size_t listLength(const Json& obj, const char* name) {
    const auto it = obj.find(name);
    return it != obj.end() && it->is_array() ? it->size() : 0;
}

// The problem text for members that were absent and took their defaults (the first few named).
std::string describeMissing(const std::vector<std::string>& missing);

}  // namespace savedjson

// One worn item: the stored record (Rules/Records.h) with its names, pictures and value read from the
// registered tables.
struct EquipData : rules::EquipData {
    // Names and pictures, from the tables and the resource holder.
    std::string equip_name() const;
    std::string quality_name() const;
    std::string type_name() const;
    plat::PictureAsset equip_sprite() const;
    plat::PictureAsset quality_sprite() const;

    // rules::equipValue on the registered tables.
    float getEquipValue(int index) const;
    std::string getEquipValueName(int index) const;
    // Red, green, blue (index 0, 1, 2) of the item's quality colour.
    int getNameColor(int index) const;

    bool operator==(const EquipData&) const = default;
};

// Red, green, blue (part 0, 1, 2) of the name colour of quality `quality` (0 to 8), as the quality
// table writes it.
int qualityColorPart(int quality, int part);
// The name colour of quality `quality`, opaque: items, contracts and the furnace odds all draw a
// quality's name in it.
plat::Color qualityColor(int quality);

class EquipManager {
public:
    // Worn items, at most one per type, in the order their slots were first filled.
    std::vector<EquipData> equip_list;

    void init() { equip_list.clear(); }

    std::string toJson() const;
    // Empty text: nullptr and no problem (a fresh collection). Valid JSON of this manager: the manager,
    // with absent members at their defaults and `problem` describing them. Anything else: nullptr with
    // `problem` set.
    static std::shared_ptr<EquipManager> fromJson(const std::string& text, std::string& problem);

    // One piece alone, in the form of a record of the list (the forged piece that waits for the
    // player's choice is stored so). Reading: false with `problem` set for anything but one object
    // of the record's members; absent members take their defaults.
    static std::string pieceToJson(const EquipData& piece);
    static bool pieceFromJson(const std::string& text, EquipData& piece, std::string& problem);
};

}  // namespace Quen
