#include "Manager/SaveCheck.h"

#include <array>
#include <cctype>
#include <string_view>

#include "App/App.h"
#include "Manager/EquipManager.h"
#include "Manager/PartnerManager.h"
#include "Manager/StoredRanges.h"
#include "Manager/YaoManager.h"
#include "platform/JsonRead.h"

namespace Quen {

namespace {

using Json = nlohmann::ordered_json;

struct KeyFamily {
    std::string_view name;
    StoredKind kind;
    bool numbered;  // the name is a base followed by an item's number
};

// The numbered families, and every plain key outside App::defaultOf. A feature that stores a new
// key adds it here, or to QUEN_STORED_KEYS when it is a plain int of the player's state; an import
// refuses every key it cannot name.
constexpr std::array kFamilies{
    KeyFamily{"wuhun_value", StoredKind::Int, true},
    KeyFamily{"friend_open", StoredKind::Int, true},
    KeyFamily{"EquipManager", StoredKind::EquipManager, false},
    KeyFamily{"YaoManager", StoredKind::YaoManager, false},
    KeyFamily{"PartnerManager", StoredKind::PartnerManager, false},
    KeyFamily{"get_wait_equip", StoredKind::EquipPiece, false},
};

// The side key under which a value the game could not read is kept (App_Save.cpp).
constexpr std::string_view kKeptAside = ".bad";

// A number as the game writes one after a base name: decimal digits, no sign, no leading zero.
bool isItemNumber(std::string_view s) {
    if (s.empty() || s.size() > 9 || (s.size() > 1 && s[0] == '0')) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// A short picture of a value for a message: its JSON, cut after 40 bytes.
std::string shown(const Json& value) {
    std::string text = value.dump();
    return text.size() > 40 ? text.substr(0, 40) + "..." : text;
}

// Empty when `value` is a value of `kind`; else what is wrong with it, after the key's name.
std::string kindProblem(StoredKind kind, const Json& value) {
    if (kind == StoredKind::Int) {
        int unused = 0;
        return savedjson::toInt32(value, unused) ? std::string() : "must be a 32-bit whole number, not " + shown(value);
    }
    if (!value.is_string()) return "must be a text, not " + shown(value);
    const auto& text = value.get_ref<const std::string&>();
    if (text.empty()) return {};  // a fresh collection
    std::string problem;
    bool reads = true;
    switch (kind) {
        case StoredKind::EquipManager: reads = EquipManager::fromJson(text, problem) != nullptr; break;
        case StoredKind::YaoManager: reads = YaoManager::fromJson(text, problem) != nullptr; break;
        case StoredKind::PartnerManager: reads = PartnerManager::fromJson(text, problem) != nullptr; break;
        case StoredKind::EquipPiece: {
            EquipData unused;
            if (!EquipManager::pieceFromJson(text, unused, problem))
                return "holds no piece the game can show: " + problem;
            break;
        }
        case StoredKind::Int:
        case StoredKind::Text: break;
    }
    return reads ? std::string() : "holds a collection its loader cannot read: " + problem;
}

}  // namespace

std::optional<StoredKind> storedKind(const std::string& key) {
    const std::string_view k = key;
    // "<key>.bad": the text kept aside for a known key, whatever that key's own kind.
    if (k.ends_with(kKeptAside) && storedKind(key.substr(0, key.size() - kKeptAside.size())))
        return StoredKind::Text;
    // A key under a family's base name is that family's or nothing ("wuhun_value-1" is no item).
    for (const KeyFamily& f : kFamilies)
        if (f.numbered && k.starts_with(f.name))
            return isItemNumber(k.substr(f.name.size())) ? std::optional(f.kind) : std::nullopt;
    if (App::defaultOf(key)) return StoredKind::Int;
    for (const KeyFamily& f : kFamilies)
        if (!f.numbered && k == f.name) return f.kind;
    return std::nullopt;
}

std::optional<Json> checkSave(const std::string& text, std::string& problem) {
    problem.clear();
    plat::JsonProblem fault;
    Json j = plat::parseJson<Json>(text, fault);
    if (fault) {
        problem = fault.message();
        return std::nullopt;
    }
    if (!j.is_object()) {
        problem = std::string("not one JSON object but ") + j.type_name();
        return std::nullopt;
    }
    // A key given twice would be read as its last value; the file was not written by the game.
    if (!fault.repeatedKeys.empty()) {
        problem = "key \"" + fault.repeatedKeys.front() + "\" is given twice";
        return std::nullopt;
    }
    // Nothing the game stores: importing it would replace the save with a new player's.
    if (j.empty()) {
        problem = "it holds no value of this game (an empty object)";
        return std::nullopt;
    }
    for (const auto& [key, value] : j.items()) {
        const auto kind = storedKind(key);
        if (!kind) {
            problem = "key \"" + key + "\" is not one this game stores";
            return std::nullopt;
        }
        if (std::string why = kindProblem(*kind, value); !why.empty()) {
            problem = "key \"" + key + "\" " + why;
            return std::nullopt;
        }
        // A count past what play can reach (Manager/StoredRanges.h) would be read clamped: refused.
        if (std::string why = rangeProblem(key, value); !why.empty()) {
            problem = "key \"" + key + "\" " + why;
            return std::nullopt;
        }
    }
    return j;
}

}  // namespace Quen
