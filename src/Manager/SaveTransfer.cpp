/*
 * Turns a parsed store into the figures of one comparison column, and an import's refusal into one
 * Chinese sentence. summaryColumn must print its lines in the order of summaryRowNames, so the two
 * change together. refusalText knows a refusal only by its English wording, so a phrase changed in
 * checkSave must change here too, or the player gets a vaguer sentence.
 */
#include "Manager/SaveTransfer.h"

#include <string_view>

#include "Manager/YaoManager.h"

namespace Quen {

namespace {

long long intOf(const nlohmann::ordered_json& store, const char* key, long long fallback) {
    const auto it = store.find(key);
    return it != store.end() && it->is_number_integer() ? it->get<long long>() : fallback;
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

SaveSummary summarizeSave(const nlohmann::ordered_json& store) {
    SaveSummary s;
    const long long level = intOf(store, "total_level", 0), tier = intOf(store, "break_level", 0);
    s.tier = int(tier);
    // total_level counts from 0 inside a tier of ten: total_level 3 at break_level 2 is shown as 3
    // + 20 + 1 = 24.
    s.level = level + 10 * tier + 1;
    s.cash = intOf(store, "total_money", 10);
    s.bigStage = int(intOf(store, "big_gk_index", 0));
    s.smallStage = int(intOf(store, "small_gk_index", 0));
    // An absent, empty or unreadable roster leaves interns at 0; the loader's problem text is
    // dropped.
    if (const auto it = store.find("YaoManager"); it != store.end() && it->is_string()) {
        std::string problem;
        if (auto yao = YaoManager::fromJson(it->get<std::string>(), problem)) s.interns = int(yao->yao_shou_list.size());
    }
    return s;
}

const char* summaryRowNames() { return "等级\n职位\n现金\n关卡\n实习生"; }

std::string summaryColumn(const SaveSummary& s, const std::string& title) {
    // Stages are stored from 0 and shown from 1; the 1LL widens the sum, as big_gk_index may be
    // INT_MAX.
    return std::to_string(s.level) + "级\n" + shortened(title, 6) + "\n" + std::to_string(s.cash) + "\n" +
           std::to_string(s.bigStage + 1LL) + " - " + std::to_string(s.smallStage + 1LL) + "\n" +
           std::to_string(s.interns) + " 名";
}

std::string shortened(const std::string& text, std::size_t chars) {
    std::string out;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the character's length; a stray byte counts as 1, so the loop moves
        // on even in broken UTF-8.
        const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // Tested only while text remains, so a text of exactly `chars` characters gets no mark.
        if (count == chars) return out + "…";
        // Line breaks and other control characters would break the message's one line.
        if (c < 0x20 || c == 0x7F) out += ' ';
        else out.append(text, i, len);
        i += len;
        ++count;
    }
    return out;
}

std::string refusalText(const std::string& problem) {
    constexpr std::string_view kKey = "key \"";
    if (problem.rfind(kKey, 0) == 0) {
        // `key "NAME" why`: the name runs to the last quote before the reason.
        const std::size_t close = problem.rfind("\" ");
        // A name that starts with a space can put `close` at 4, before the name's start at 5; the
        // length would then wrap around.
        const std::string name = close != std::string::npos && close >= kKey.size()
                                     ? problem.substr(kKey.size(), close - kKey.size())
                                     : std::string();
        const std::string key = "“" + shortened(name, 16) + "”";
        if (endsWith(problem, "is given twice")) return "存档里的" + key + "出现了两次。";
        if (endsWith(problem, "is not one this game stores")) return "存档里有本游戏没有的项目" + key + "。";
        return "存档里" + key + "的值不对。";
    }
    if (problem.rfind("not one JSON object", 0) == 0) return "文件里不是一份存档。";
    if (problem.find("empty object") != std::string::npos) return "文件里没有任何进度。";
    return "文件不是本游戏的存档，或者已经损坏。";
}

}  // namespace Quen
