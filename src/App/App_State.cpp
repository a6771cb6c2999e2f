// Stored values of the player and the small rules derived from them. Every getter reads the store at
// the moment of use; every setter writes and saves (at once, or at the end of the enclosing batch).
#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "App/App.h"
#include "Manager/CsvManager.h"
#include "Manager/StoredRanges.h"
#include "Rules/Forge.h"
#include "UI/UI_Main.h"
#include "platform/Engine.h"
#include "platform/PrefStore.h"
#include "platform/Random.h"

namespace Quen {

plat::Random& gameRandom() {
    // Only a test that sets no services reaches the fallback; the program always sets one.
    static plat::Random fallback(1);
    plat::Random* r = plat::services().random;
    return r ? *r : fallback;
}

int App::getInt(const std::string& key, int def) {
    const plat::PrefStore* prefs = plat::services().prefs;
    return prefs ? prefs->getInt(key, def) : def;
}

void App::setInt(const std::string& key, int v) {
    if (plat::PrefStore* prefs = plat::services().prefs) {
        prefs->setInt(key, v);
        ++stateRevision_;
        saveProgress();
        stateChanged();
    }
}

void App::stateChanged() {
    // Inside an action the end of its batch redraws; a change made while an exception unwinds (a
    // refused save, a simulated kill) is drawn by the next frame.
    const plat::PrefStore* prefs = plat::services().prefs;
    if ((prefs && prefs->inBatch()) || std::uncaught_exceptions() > 0) return;
    App* app = Instance();
    if (app && app->ui_main && app->ui_main->node()->shownInTree()) app->ui_main->followState();
}

std::string App::getText(const std::string& key) {
    const plat::PrefStore* prefs = plat::services().prefs;
    return prefs ? prefs->getString(key, "") : std::string();
}

void App::setText(const std::string& key, const std::string& v) {
    if (plat::PrefStore* prefs = plat::services().prefs) {
        prefs->setString(key, v);
        ++stateRevision_;
        saveProgress();
        stateChanged();
    }
}

// A count read outside its range (a file edited by hand) is read as the nearest value in it.
#define QUEN_STORED_INT_IMPL(key, def)                                    \
    int App::key() { return clampStored(#key, getInt(#key, def)); }       \
    void App::key(int v) { setInt(#key, v); }

QUEN_STORED_KEYS(QUEN_STORED_INT_IMPL)

#undef QUEN_STORED_INT_IMPL

int App::getTotalLv() const { return rules::totalLevel(total_level(), break_level()); }

int App::levelUpExp() const { return rules::levelUpExp(getTotalLv()); }

int App::getTotalGkIndex() const { return rules::totalGkIndex(big_gk_index(), small_gk_index()); }

rules::ExpGain App::getExp(int amount) {
    rules::Level level{total_level(), break_level(), total_exp()};
    const rules::ExpGain gain = rules::gainExp(level, amount);
    if (gain == rules::ExpGain::Held) return gain;
    SaveBatch batch;  // the experience and a level it completes are stored together
    total_exp(level.total_exp);
    if (gain == rules::ExpGain::LevelUp) total_level(level.total_level);
    return gain;
}

bool App::spendCash(int price) {
    if (total_money() < price) {
        if (ui_main) ui_main->btnAdd(1);
        return false;
    }
    total_money(total_money() - price);
    return true;
}

namespace {
// "wuhun_value<index>": the key of an awakening bonus. The sixteen value indices' keys are made once,
// as the values panel and every duel read all sixteen.
const std::string& wuhunKey(int index, std::string& scratch) {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (int i = 0; i < 16; ++i) k.push_back("wuhun_value" + std::to_string(i));
        return k;
    }();
    if (index >= 0 && size_t(index) < keys.size()) return keys[size_t(index)];
    scratch = "wuhun_value" + std::to_string(index);
    return scratch;
}
}  // namespace

int App::getWuHunValue(int index) {
    std::string scratch;
    return getInt(wuhunKey(index, scratch), 0);
}

void App::setWuHunValue(int index, int value) {
    std::string scratch;
    setInt(wuhunKey(index, scratch), value);
}

std::string App::getStr_num(int64_t t_num) {
    // At most one decimal, cut and never rounded; a zero decimal is not written.
    auto shortForm = [](int64_t n, int64_t unit, const char* suffix) {
        std::string s = std::to_string(n / unit);
        const int64_t tenth = (n % unit) / (unit / 10);
        if (tenth > 0) s += "." + std::to_string(tenth);
        return s + suffix;
    };
    if (t_num < 10000) return std::to_string(t_num);
    if (t_num < 100000000) return shortForm(t_num, 10000, "万");
    return shortForm(t_num, 100000000, "亿");
}

int App::getQualityColor(int index, int t_quality) const { return qualityColorPart(t_quality, index); }

int App::getRandomQuality() const { return rules::drawQuality(tables(), luzi_level(), gameRandom()); }

uint32_t freshShuffleSeed() { return gameRandom().freshSeed(); }

void App::resetDay() {
    // Month x 31 + day gives every date of a year its own number; a start exactly a year later gives
    // the same number and resets nothing.
    const plat::LocalDate today = plat::services().today;
    const int day = today.month * 31 + today.day;
    if (day == day_time()) return;
    const bool firstStart = day_time() == 0;
    SaveBatch batch;  // the new day and its resets are stored together
    day_time(day);
    // A new day tops the stamina up to the tier's daily amount, so forging (and the tasks that count
    // forges and break-downs) can always move on without a video. The first start keeps the stamina a
    // new player is given.
    if (!firstStart) total_power(std::max(total_power(), rules::dailyStamina(tables(), break_level())));
    hun_free_battle(0);
    wuhun_star_lv(0);
    wuhun_battle_count(0);
}

void App::checkPartner() {
    if (partnerManager) partnerManager->checkOpen();
    SavePartnerData();
}

}  // namespace Quen
