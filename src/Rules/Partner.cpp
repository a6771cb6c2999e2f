/*
 * Opens partners from the chapter number in their table row, and turns gift points into levels
 * that each raise one shared attribute at random.
 */
#include "Rules/Partner.h"

#include "Rules/Duel.h"

namespace Quen::rules {

bool partnerOpensByStage(const Tables& t, int partner_index, int big_gk_index) {
    const std::string& need = cellText(t.partner_data, 1, partner_index);
    int chapter = 0;
    // The comparison runs only after a successful parse, so the starting 0 cannot open a partner.
    return need != "video" && parseInt32(need, chapter) && big_gk_index >= chapter;
}

void openPartnersByStage(std::vector<PartnerData>& partners, const Tables& t, int big_gk_index) {
    for (PartnerData& p : partners)
        if (partnerOpensByStage(t, p.partner_index, big_gk_index)) p.partner_open = 1;
}

int addAffection(PartnerData& partner, std::array<int, kAttributeCount>& base_value, int count,
                 plat::Random& rng) {
    partner.partner_exp = addSat(partner.partner_exp, count);
    if (partner.partner_exp < kAffectionPerLevel) return -1;
    partner.partner_level = addSat(partner.partner_level, 1);
    // With 3 points, a gift of 25 makes 28: one level is gained and 18 points stay for the next
    // call.
    partner.partner_exp -= kAffectionPerLevel;
    const int a = rng.range(0, kAttributeCount);
    base_value[size_t(a)] = addSat(base_value[size_t(a)], 1);
    return a;
}

}  // namespace Quen::rules
