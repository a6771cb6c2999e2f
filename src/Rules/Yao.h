#pragma once
// The interns' rules: the price and the odds of a draw, the roster and work limits, and what a
// promotion costs and uses up. Plain functions over records and counts, so the balance simulator
// recruits and promotes exactly as the recruit screen does.
#include <cstddef>
#include <vector>

#include "Rules/Records.h"
#include "Rules/Tables.h"
#include "platform/Random.h"

namespace Quen::rules {

// The work list never holds more interns than this, however many places are open.
inline constexpr int kMaxWorkers = 3;

// Cash of the next paid draw after `chou_count` paid draws: 100 more for each one (saturating).
// Video draws are not counted, so they leave the price alone.
int chouPrice(int chou_count);

// Whether a roster of `interns` records (working ones included) leaves no slot for a draw.
bool rosterFull(int interns, int yao_lan_count);

// The kind of a drawn intern, uniform over the rows of yao_shou_data but the last one: the last row
// is never drawn (a roster cannot get that kind by recruiting). 0 for a table of one row.
int drawYaoKind(const Tables& t, plat::Random& rng);

// ---- promotion: from shown level L (yao_shou_level L - 1) to L + 1 takes L level-1 copies and
// 10 x L cash, without a top level.
int promoteNeedNum(int yao_shou_level);
int promoteNeedMoney(int yao_shou_level);

// A spare copy of `shown`: another record (another roster number) of the same kind, at level 1 and
// not at work. Working or promoted copies are never counted or used.
bool isSpareCopy(const YaoData& shown, const YaoData& other);
int countSpareCopies(const std::vector<const YaoData*>& roster, const YaoData& shown);
// Positions in `roster` of the first `need` spare copies in roster order (fewer when there are not
// that many): the copies a promotion uses up.
std::vector<size_t> pickSpareCopies(const std::vector<const YaoData*>& roster, const YaoData& shown, int need);

// Why an intern cannot be sent to work now. The work-list limit is told before the open places.
enum class WorkRefusal { None, ListFull, NoPlace };
WorkRefusal workRefusal(int working, int qiyu_place_open);

}  // namespace Quen::rules
