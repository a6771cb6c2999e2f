#pragma once
// The four partners and their shared affection bonuses, saved as one compact JSON text under
// "PartnerManager".
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Rules/Player.h"
#include "Rules/Records.h"

namespace Quen {

// One partner: the stored record (Rules/Records.h) with its bonus, name and texts read from the
// registered tables.
struct PartnerData : rules::PartnerData {
    // rules::partnerValue and rules::partnerBuff on the registered tables.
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
    static constexpr int kPartners = rules::kPartnerCount;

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
