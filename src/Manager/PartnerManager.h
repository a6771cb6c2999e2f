#pragma once
// The four partners and their shared affection bonuses, saved as one compact JSON text under
// "PartnerManager".
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Quen {

struct PartnerData {
    int partner_index = 0;  // partner 0 to 3: row of partner_data
    int partner_level = 0;  // affection level, 0-based
    int partner_exp = 0;    // affection points toward the next level, 0 to 9
    int partner_open = 0;   // 1 once opened; never goes back to 0

    static constexpr std::array<std::pair<const char*, int PartnerData::*>, 4> kFields{{
        {"partner_index", &PartnerData::partner_index},
        {"partner_level", &PartnerData::partner_level},
        {"partner_exp", &PartnerData::partner_exp},
        {"partner_open", &PartnerData::partner_open},
    }};

    // Bonus: 0 while closed, else the bonus per step times (level / 9 + 1), stepping up every 9 levels.
    int partner_value() const;
    int partner_buff() const;
    // "<bonus text>+<value>%".
    std::string partner_info() const;
    std::string partner_name() const;
    // Opening condition: the text "video" or a chapter number.
    std::string partner_need() const;

    bool operator==(const PartnerData&) const = default;
};

class PartnerManager {
public:
    static constexpr int kPartners = 4;

    std::vector<PartnerData> partner_list;  // the four partners in partner order
    std::array<int, kPartners> base_value{};  // affection bonuses added to values 0 to 3

    // The starting partners: 0 to 3, closed, level 0; base values 0.
    void init();
    // Opens every partner whose chapter need big_gk_index has reached; "video" partners open only by
    // a video. A partner is never closed.
    void checkOpen();

    std::string toJson() const;
    // Empty text: nullptr and no problem (a fresh collection). Valid JSON of this manager: the manager
    // with absent members at their defaults (absent partners at their starting state) and `problem`
    // describing them. Anything else (not JSON, other kinds, more than four partners or base values, a
    // partner number outside 0 to 3): nullptr with `problem` set.
    static std::shared_ptr<PartnerManager> fromJson(const std::string& text, std::string& problem);
};

}  // namespace Quen
