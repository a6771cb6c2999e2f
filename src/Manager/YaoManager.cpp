/*
 * Writes the interns' two lists as JSON, reads them back and restores the sharing between them.
 * The text holds each intern at work twice, so after fromJson the work list has separate records;
 * joinWorkList must run before a change to one list shows in the other. The bonus, name and info
 * are worked out from the tables on each call and are not kept in the record.
 */
#include "Manager/YaoManager.h"

#include <algorithm>

#include "Manager/CsvManager.h"
#include "Manager/EquipManager.h"
#include "Manager/StoredRanges.h"

namespace Quen {

int YaoData::yao_shou_value() const { return rules::yaoValue(*this, tables()); }

int YaoData::yao_shou_buff() const { return rules::yaoBuff(*this, tables()); }

std::string YaoData::yao_shou_info() const {
    return cellText(tables().yao_shou_data, 1, yao_shou_index) + "+" +
           std::to_string(yao_shou_value()) + "%";
}

std::string YaoData::yao_shou_name() const {
    return cellText(tables().yao_shou_data, 0, yao_shou_index);
}

std::string YaoManager::toJson() const {
    using savedjson::Json;
    auto list = [](const std::vector<std::shared_ptr<YaoData>>& records) {
        Json a = Json::array();
        for (const auto& r : records) a.push_back(savedjson::recordToJson(*r));
        return a;
    };
    Json j = Json::object();
    j["yao_shou_list"] = list(yao_shou_list);
    j["yao_shou_battle_list"] = list(yao_shou_battle_list);
    return j.dump();
}

std::shared_ptr<YaoManager> YaoManager::fromJson(const std::string& text, std::string& problem) {
    problem.clear();
    if (text.empty()) return nullptr;
    savedjson::Json j;
    if (!savedjson::parseObject(text, "YaoManager", j, problem)) return nullptr;
    auto m = std::make_shared<YaoManager>();
    std::vector<std::string> missing;
    auto into = [](std::vector<std::shared_ptr<YaoData>>& list) {
        // Each parsed record gets an object of its own, even when both lists name the same intern.
        return [&list](YaoData&& r) { list.push_back(std::make_shared<YaoData>(r)); };
    };
    if (!savedjson::readRecordList<YaoData>(j, "yao_shou_list", "YaoManager", missing, problem,
                                            into(m->yao_shou_list), size_t(kMaxRoster)))
        return nullptr;
    // Tells an absent work list from an empty one: empty means that nobody is at work and must not
    // be rebuilt from the marks.
    const bool hasWorkList = j.contains("yao_shou_battle_list");
    // The work list holds copies of roster records: never more than the roster.
    if (!savedjson::readRecordList<YaoData>(j, "yao_shou_battle_list", "YaoManager", missing, problem,
                                            into(m->yao_shou_battle_list), size_t(kMaxRoster)))
        return nullptr;
    // From here on `problem` is only a note beside a usable manager, so a caller tells failure by
    // the null pointer, not by the text.
    if (!missing.empty()) problem = savedjson::describeMissing(missing);
    // The roster is saved highest level first, so a roster past its bound keeps its best interns.
    if (const size_t n = savedjson::listLength(j, "yao_shou_list"); n > size_t(kMaxRoster)) {
        problem += (problem.empty() ? "" : "; ") + std::string("yao_shou_list holds ") + std::to_string(n) +
                   " interns, more than the " + std::to_string(kMaxRoster) + " a roster holds: the first " +
                   std::to_string(kMaxRoster) + " are kept";
    }
    // These entries are the roster's own pointers, in roster order, so they are shared even before
    // joinWorkList.
    if (!hasWorkList)
        for (const auto& r : m->yao_shou_list)
            if (r->yao_shou_battle == 1) m->yao_shou_battle_list.push_back(r);
    return m;
}

int YaoManager::joinWorkList() {
    int repairs = 0;
    std::vector<std::shared_ptr<YaoData>> joined;
    for (const auto& entry : yao_shou_battle_list) {
        const auto it = std::find_if(yao_shou_list.begin(), yao_shou_list.end(), [&](const auto& r) {
            return r->yao_shou_flag == entry->yao_shou_flag;
        });
        // Comparing pointers finds a second entry for the same record. With roster numbers 5 and
        // 7, both marked at work, and work entries 5, 5, 9, the second 5 and the 9 are dropped (2
        // repairs), then the mark of 7 is cleared (a third).
        if (it == yao_shou_list.end() || std::find(joined.begin(), joined.end(), *it) != joined.end()) {
            ++repairs;
            continue;
        }
        joined.push_back(*it);
    }
    // Must come before the marks are checked: the search below compares pointers, and parsed
    // copies would match no roster record.
    yao_shou_battle_list = std::move(joined);
    for (const auto& r : yao_shou_list) {
        const bool atWork =
            std::find(yao_shou_battle_list.begin(), yao_shou_battle_list.end(), r) != yao_shou_battle_list.end();
        // The work list decides, not the mark; a mark other than 0 or 1 is also brought to one of
        // them and counted.
        if (r->yao_shou_battle != (atWork ? 1 : 0)) {
            r->yao_shou_battle = atWork ? 1 : 0;
            ++repairs;
        }
    }
    return repairs;
}

}  // namespace Quen
