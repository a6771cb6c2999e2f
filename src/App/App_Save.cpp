// Load and save of the three saved collections.
//
// A stored text that cannot be used as it is (not the JSON of its manager, members absent, a work-list
// entry without its intern) is never lost: it is kept under "<Key>.bad", the collection starts fresh
// or with defaults for what was absent, the repaired collection is saved at once, and the player is
// told once through App::startupNotices. So is any stored value of another kind than its key holds.
#include <algorithm>
#include <memory>
#include <string>

#include "App/App.h"
#include "Manager/SaveCheck.h"
#include "platform/Engine.h"
#include "platform/PrefStore.h"

namespace Quen {

namespace {

constexpr const char* kEquipKey = "EquipManager";
constexpr const char* kYaoKey = "YaoManager";
constexpr const char* kPartnerKey = "PartnerManager";

struct Notices {
    const char* unreadable;  // the text was dropped for a fresh collection
    const char* repaired;    // the text was used with repairs
};

constexpr Notices kEquipNotices{
    "办公装备登记表无法读取，原表已另存备份，装备栏从空开始。",
    "办公装备登记表缺了部分内容，原表已另存备份，缺的部分已按默认补齐。",
};
constexpr Notices kYaoNotices{
    "实习生花名册无法读取，原名册已另存备份，花名册从空开始。",
    "实习生花名册有误（缺了内容，或岗位上的人不在名册里），原名册已另存备份，已重新整理。",
};
constexpr Notices kPartnerNotices{
    "同事关系档案无法读取，原档案已另存备份，同事关系从头开始。",
    "同事关系档案缺了部分内容，原档案已另存备份，缺的部分已按默认补齐。",
};

// Keeps `text` under the side key, unless that already holds exactly this text.
void keepAside(const std::string& key, const std::string& text) {
    if (text.empty()) return;
    const std::string side = key + ".bad";
    if (App::getText(side) != text) App::setText(side, text);
}

void logLine(const std::string& line) {
    if (const auto& log = plat::services().log) log(line);
}

void reportBadText(const char* key, const std::string& text, const std::string& problem, const char* notice) {
    keepAside(key, text);
    logLine(std::string(key) + ": " + problem + "; the stored text is kept under " + key + ".bad");
    App::startupNotices.emplace_back(notice);
}

// The load shared by the three collections. `field` ends up holding either the stored manager or a
// fresh one after init; returns true when the field must be saved at once (a fresh collection, or a
// repaired one). `extraRepairs` runs on a parsed manager and gives how many repairs it made.
template <class M, class Repair>
bool loadInto(const char* key, std::shared_ptr<M>& field, const Notices& notices, Repair&& extraRepairs) {
    const std::string text = App::getText(key);
    std::string problem;
    std::shared_ptr<M> stored = M::fromJson(text, problem);

    field = std::make_shared<M>();
    field->init();
    if (!stored) {
        if (!text.empty()) reportBadText(key, text, problem, notices.unreadable);
        return true;
    }
    field = std::move(stored);
    const int repairs = extraRepairs(*field);
    if (repairs > 0) problem += (problem.empty() ? "" : "; ") + std::to_string(repairs) + " work-list repairs";
    if (problem.empty()) return false;
    reportBadText(key, text, problem, notices.repaired);
    return true;
}

constexpr auto noRepairs = [](auto&) { return 0; };

}  // namespace

// A value of another kind (a text where an int belongs, an object or a number where a collection's
// text belongs, an int past 32 bits) reads as the key's default, and the first write under the key
// would replace it for good. Before anything is written, each is kept under "<key>.bad" as a text
// (a text as it is, any other value as its JSON), which an import accepts and a player's helper can
// put back; the key is reset to its default, and the player is told once. Keys the game does not
// know are left as they are: nothing reads or writes them.
void App::keepAsideValuesOfAnotherKind() {
    const plat::PrefStore* prefs = plat::services().prefs;
    if (!prefs) return;
    std::vector<std::pair<std::string, savedjson::Json>> wrong;
    for (const auto& [key, value] : prefs->data().items()) {
        const std::optional<StoredKind> kind = storedKind(key);
        int unused = 0;
        if (kind && !(*kind == StoredKind::Int ? savedjson::toInt32(value, unused) : value.is_string()))
            wrong.emplace_back(key, value);
    }
    if (wrong.empty()) return;

    SaveBatch batch;  // kept and reset together
    std::string keys;
    for (const auto& [key, value] : wrong) {
        keepAside(key, value.is_string() ? value.get<std::string>() : value.dump());
        if (storedKind(key) == StoredKind::Int) {
            setInt(key, defaultOf(key).value_or(0));
        } else {
            setText(key, "");
        }
        keys += (keys.empty() ? "" : "、") + key;
    }
    logLine("stored values of another kind, kept under <key>.bad and reset: " + keys);
    // The box names a few; the log names them all.
    std::string named;
    for (size_t i = 0; i < wrong.size() && i < 3; ++i) named += (i ? "、" : "") + wrong[i].first;
    if (wrong.size() > 3) named += " 等";
    startupNotices.push_back("存档中有 " + std::to_string(wrong.size()) + " 项内容的类型不对（" + named +
                             "），原内容已另存在「键名.bad」下，这些项从默认值开始。");
}

void App::LoadEquipData() {
    if (loadInto(kEquipKey, equipManager, kEquipNotices, noRepairs)) SaveEquipData();
}

void App::LoadYaoData() {
    // The stored work list holds copies; joining puts the roster records themselves back in it.
    if (loadInto(kYaoKey, yaoManager, kYaoNotices, [](YaoManager& m) { return m.joinWorkList(); }))
        SaveYaoData();
}

void App::LoadPartnerData() {
    if (loadInto(kPartnerKey, partnerManager, kPartnerNotices, noRepairs)) SavePartnerData();
}

void App::LoadWaitingPiece() {
    const std::string text = getText(kWaitingPieceKey);
    if (text.empty()) return;
    EquipData piece;
    std::string problem;
    if (EquipManager::pieceFromJson(text, piece, problem)) return;  // shown again with the main screen
    reportBadText(kWaitingPieceKey, text, problem, "上次造型得到、还没有处理的装备记录无法读取，原记录已另存备份。");
    setText(kWaitingPieceKey, "");
}

void App::SaveEquipData() {
    if (equipManager) setText(kEquipKey, equipManager->toJson());
}

void App::SaveYaoData() {
    if (!yaoManager) return;
    // Highest level first; each record's roster number is its position after the sort. The work list
    // holds the same records, so it carries the new numbers without being reordered.
    auto& roster = yaoManager->yao_shou_list;
    std::stable_sort(roster.begin(), roster.end(),
                     [](const auto& a, const auto& b) { return a->yao_shou_level > b->yao_shou_level; });
    for (size_t i = 0; i < roster.size(); ++i) roster[i]->yao_shou_flag = int(i);
    setText(kYaoKey, yaoManager->toJson());
}

void App::SavePartnerData() {
    if (partnerManager) setText(kPartnerKey, partnerManager->toJson());
}

}  // namespace Quen
