#pragma once
// The draw of a forged piece's quality from the furnace's odds.
#include "Rules/Tables.h"
#include "platform/Random.h"

namespace Quen::rules {

// Quality 0 to 8 of a new piece at furnace level `luzi_level`: quality i gets a share
// n_i = trunc(100 * p_i) of the furnace column's chances (in single precision) and comes out with
// probability n_i / sum(n), from one draw of `rng`. 0 without a draw when no quality has a share (the
// table check gives every furnace level one).
int drawQuality(const Tables& t, int luzi_level, plat::Random& rng);

}  // namespace Quen::rules
