#pragma once
// The save commands of the program, run instead of the game: moving the player's store to a file
// and back. Each returns the program's exit status (0 done, 2 refused, with one line on `err`).
#include <filesystem>
#include <iostream>

namespace quen_cli {

// Writes the store of `dataDir` (as the automation's `dump` prints it) to `file`, atomically.
int exportSave(const std::filesystem::path& dataDir, const std::filesystem::path& file, std::ostream& out,
               std::ostream& err);

// Makes `file` the store of `dataDir` once it passes Quen::checkSave; the store before is kept
// beside it first (PrefStore::replaceAll). A refused file changes nothing.
int importSave(const std::filesystem::path& dataDir, const std::filesystem::path& file, std::ostream& out,
               std::ostream& err);

}  // namespace quen_cli
