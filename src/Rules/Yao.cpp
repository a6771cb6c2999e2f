/*
 * Works out what drawing, promoting and employing interns costs and allows, from counts, tables
 * and records that the caller passes in; nothing is changed here, so the caller applies the
 * result.
 */
#include "Rules/Yao.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "Rules/Saturate.h"

namespace Quen::rules {

int chouPrice(int chou_count) {
    // Three paid draws make the next cost 400; a negative count is priced as 0.
    const int64_t price = int64_t(std::max(chou_count, 0)) * 100 + 100;
    return price > INT_MAX ? INT_MAX : int(price);
}

bool rosterFull(int interns, int yao_lan_count) { return interns >= yao_lan_count; }

int drawYaoKind(const Tables& t, plat::Random& rng) {
    // range leaves out its upper bound, which must stay at least 1 for a table of one row.
    return rng.range(0, std::max(rows(t.yao_shou_data) - 1, 1));
}

// The long long literal widens the sum before it can overflow an int.
int promoteNeedNum(int yao_shou_level) { return satInt(yao_shou_level + 1LL); }

int promoteNeedMoney(int yao_shou_level) { return satInt(10LL * yao_shou_level + 10); }

bool isSpareCopy(const YaoData& shown, const YaoData& other) {
    return other.yao_shou_flag != shown.yao_shou_flag && other.yao_shou_index == shown.yao_shou_index &&
           other.yao_shou_level == 0 && other.yao_shou_battle == 0;
}

int countSpareCopies(const std::vector<const YaoData*>& roster, const YaoData& shown) {
    return int(std::count_if(roster.begin(), roster.end(), [&](const YaoData* r) { return isSpareCopy(shown, *r); }));
}

// The positions rise, so a caller that erases by them has to start from the back.
std::vector<size_t> pickSpareCopies(const std::vector<const YaoData*>& roster, const YaoData& shown, int need) {
    std::vector<size_t> picked;
    for (size_t i = 0; i < roster.size() && int(picked.size()) < need; ++i)
        if (isSpareCopy(shown, *roster[i])) picked.push_back(i);
    return picked;
}

WorkRefusal workRefusal(int working, int qiyu_place_open) {
    if (working >= kMaxWorkers) return WorkRefusal::ListFull;
    if (working >= qiyu_place_open) return WorkRefusal::NoPlace;
    return WorkRefusal::None;
}

}  // namespace Quen::rules
