#pragma once
// What a save brought in from outside (`quen --import-save FILE`) must be before it may replace the
// player's store: a store this game reads as it was written, never one that the game would quietly
// read as defaults.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Quen {

// The kinds of value the store holds: ints, free texts, and the collection texts, each read by its
// manager's `fromJson`.
// EquipPiece: one record of the worn list's form (the forged piece waiting for a choice), or empty.
enum class StoredKind { Int, Text, EquipManager, YaoManager, PartnerManager, EquipPiece };

// The kind the game stores under `key`, or nullopt for a key it does not know. Known are the int keys
// of `App::defaultOf`, the families of numbered keys (a base name followed at once by an item's
// number in plain decimal: "wuhun_value3", "friend_open2"), the three collections, and the texts
// kept aside for any of these when the game could not read them ("EquipManager.bad", "total_money.bad").
std::optional<StoredKind> storedKind(const std::string& key);

// The store in `text` when it is one this game can read: one JSON object of at least one key, no key twice, every key
// known and of its kind (ints within 32 bits), every count within its range (Manager/StoredRanges.h),
// every collection text one its loader reads. Otherwise
// nullopt, and `problem` says what is wrong in one line naming the key.
std::optional<nlohmann::ordered_json> checkSave(const std::string& text, std::string& problem);

}  // namespace Quen
