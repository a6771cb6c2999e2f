#pragma once
// What the settings dialog tells the player about a save file before it replaces their own: a few
// figures of each store side by side, and why a file is refused, in the game's own short words.
#include <string>

#include <nlohmann/json.hpp>

namespace Quen {

// The figures a player knows their game by.
struct SaveSummary {
    long long level = 1;   // shown level, as on the main screen
    int tier = 0;          // break_level
    long long cash = 0;    // total_money
    int bigStage = 0, smallStage = 0;
    int interns = 0;       // the roster's size
};
SaveSummary summarizeSave(const nlohmann::ordered_json& store);

// One line per figure, in the comparison's row order: level, title (the tier's, given), cash, stage,
// interns.
std::string summaryColumn(const SaveSummary& s, const std::string& title);
// The row names of summaryColumn, one per line.
const char* summaryRowNames();

// Quen::checkSave's reason (an English line for a terminal) as one Chinese sentence for the player:
// no path, no library text, the key it names cut to a few characters.
std::string refusalText(const std::string& problem);

// `text` cut to at most `chars` characters (UTF-8), "…" marking the cut.
std::string shortened(const std::string& text, std::size_t chars);

}  // namespace Quen
