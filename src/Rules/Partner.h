#pragma once
// The partners' rules that the balance simulator plays without the scene: opening by stage progress,
// and affection raised by gifts, each ten points an affection level that adds 1 to a random attribute
// in the bonus that all partners share.
#include <array>
#include <vector>

#include "Rules/Player.h"
#include "Rules/Records.h"
#include "Rules/Tables.h"
#include "platform/Random.h"

namespace Quen::rules {

// Affection points that make one affection level.
inline constexpr int kAffectionPerLevel = 10;

// Whether the partner's need is a chapter that `big_gk_index` has reached; a "video" partner (or a
// need that is no number) never opens this way.
bool partnerOpensByStage(const Tables& t, int partner_index, int big_gk_index);
// Opens every partner whose chapter is reached. A partner is never closed again.
void openPartnersByStage(std::vector<PartnerData>& partners, const Tables& t, int big_gk_index);

// Adds `count` affection points (saturated). Past nine points one level is gained, ten points are
// used, the rest stay (at most one level per gift, however many points), and one attribute 0 to 3,
// drawn from `rng`, gains 1 in `base_value`. Returns that attribute, or -1 when no level was gained.
int addAffection(PartnerData& partner, std::array<int, kAttributeCount>& base_value, int count,
                 plat::Random& rng);

}  // namespace Quen::rules
