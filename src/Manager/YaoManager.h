#pragma once
// The interns, saved as one compact JSON text under "YaoManager": the roster and the work list.
// A work-list entry is the roster record itself (a shared record, not a copy), so promoting an intern
// at work or taking it off work is seen through both lists.
#include <memory>
#include <string>
#include <vector>

#include "Rules/Records.h"

namespace Quen {

// One intern: the stored record (Rules/Records.h) with its bonus, name and info text read from the
// registered tables.
struct YaoData : rules::YaoData {
    // rules::yaoValue and rules::yaoBuff on the registered tables.
    int yao_shou_value() const;
    int yao_shou_buff() const;
    // "<bonus text>+<value>%".
    std::string yao_shou_info() const;
    std::string yao_shou_name() const;

    bool operator==(const YaoData&) const = default;
};

class YaoManager {
public:
    std::vector<std::shared_ptr<YaoData>> yao_shou_list;         // roster
    std::vector<std::shared_ptr<YaoData>> yao_shou_battle_list;  // at work, in the order sent

    void init() {
        yao_shou_list.clear();
        yao_shou_battle_list.clear();
    }

    // The work list is written in full, each entry a complete copy of its roster record.
    std::string toJson() const;
    // Empty text: nullptr and no problem (a fresh collection). Valid JSON of this manager: the manager
    // with absent members at their defaults, a roster past kMaxRoster cut there (Manager/StoredRanges.h),
    // and `problem` describing both; an absent work list is
    // rebuilt from the roster's work marks. The work list holds parsed copies until joinWorkList.
    // Anything else: nullptr with `problem` set.
    static std::shared_ptr<YaoManager> fromJson(const std::string& text, std::string& problem);

    // Replaces every work-list entry by the roster record of the same roster number, so that the work
    // list holds roster records themselves. An entry with no such record, or a second entry for the
    // same record, is dropped; roster work marks are set to agree with the work list. Returns how many
    // such repairs were made (0 for every text the game itself stores).
    int joinWorkList();
};

}  // namespace Quen
