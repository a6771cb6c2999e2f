#pragma once
// The interns, saved as one compact JSON text under "YaoManager": the roster and the work list.
// A work-list entry is the roster record itself (a shared record, not a copy), so promoting an intern
// at work or taking it off work is seen through both lists.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Quen {

struct YaoData {
    int yao_shou_flag = 0;    // roster number after the last save; unique within the roster
    int yao_shou_level = 0;   // 0-based, shown plus one
    int yao_shou_index = 0;   // kind: row of yao_shou_data
    int yao_shou_kill = 0;    // 1: used up by a promotion, removed before the next save
    int yao_shou_battle = 0;  // 1 exactly while the record is in the work list

    static constexpr std::array<std::pair<const char*, int YaoData::*>, 5> kFields{{
        {"yao_shou_flag", &YaoData::yao_shou_flag},
        {"yao_shou_level", &YaoData::yao_shou_level},
        {"yao_shou_index", &YaoData::yao_shou_index},
        {"yao_shou_kill", &YaoData::yao_shou_kill},
        {"yao_shou_battle", &YaoData::yao_shou_battle},
    }};

    // Bonus of this intern: the kind's base plus its growth per level.
    int yao_shou_value() const;
    // Bonus index the bonus adds to (0 to 3 attribute percent, 4 to 15 points, 20 to 23 damage).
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
    // with absent members at their defaults and `problem` describing them; an absent work list is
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
