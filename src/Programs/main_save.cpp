/*
 * Runs save export and import as one-shot commands, reporting success on `out` and trouble on
 * `err`. Both work through a plat::PrefStore on the data directory, but open it only after their
 * own checks: export looks for a save on disk, import reads and validates the whole incoming file.
 * An exception raised while working with the store becomes a message and status 2.
 */
#include "Programs/main_save.h"

#include <string>

#include "Manager/SaveCheck.h"
#include "platform/FileRead.h"
#include "platform/PrefStore.h"

namespace fs = std::filesystem;

namespace quen_cli {

namespace {

// A save is a few kilobytes; anything far larger is not one, and is not read whole into memory.
constexpr std::size_t kMaxSaveBytes = plat::kMaxReadBytes;

// The error_code overload returns false instead of throwing, so a directory that cannot be
// examined counts as having no save. exportSave calls this outside its try block.
bool hasSave(const fs::path& dataDir) {
    std::error_code ec;
    return fs::exists(dataDir / "prefs.json", ec) || fs::exists(dataDir / "prefs.json.bak", ec);
}

}  // namespace

int exportSave(const fs::path& dataDir, const fs::path& file, std::ostream& out, std::ostream& err) {
    if (!hasSave(dataDir)) {
        err << "quen: no save to export in " << dataDir.string() << "\n";
        return 2;
    }
    try {
        plat::PrefStore store(dataDir);
        if (store.mainUnreadable()) {
            // Whatever the backup holds, it is not the save the player asked for.
            err << "quen: cannot read the save " << store.file().string() << "; nothing was exported\n";
            return 2;
        }
        if (std::string notice = store.takeNotice(); !notice.empty()) err << "quen: " << notice << "\n";
        // The success line follows the write, so an exception thrown here reaches the catch
        // without a false report on `out`.
        plat::atomicWriteFile(file, store.dumpJson() + "\n");
        out << "exported the save of " << dataDir.string() << " to " << file.string() << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << "quen: cannot export the save: " << e.what() << "\n";
        return 2;
    }
}

int importSave(const fs::path& dataDir, const fs::path& file, std::ostream& out, std::ostream& err) {
    const plat::FileRead text = plat::readWholeFile(file, kMaxSaveBytes);
    using Result = plat::FileRead::Result;
    if (text.result == Result::Missing || text.result == Result::Failed) {
        err << "quen: cannot read " << file.string() << ": " << text.problem() << "\n";
        return 2;
    }
    if (!text.ok()) {
        err << "quen: " << file.string() << " is not a save of this game: " << text.problem() << "; nothing was changed\n";
        return 2;
    }
    std::string problem;
    // Validation comes before the store is opened, so a refused file leaves the store untouched.
    auto data = Quen::checkSave(text.text, problem);
    if (!data) {
        err << "quen: " << file.string() << " is not a save of this game: " << problem << "; nothing was changed\n";
        return 2;
    }
    try {
        plat::PrefStore store(dataDir);
        // A damaged store being replaced has been kept aside all the same; say so.
        if (std::string notice = store.takeNotice(); !notice.empty()) err << "quen: " << notice << "\n";
        // `data` is moved from here and must not be used afterwards. An empty returned path means
        // there is no kept copy to report.
        const fs::path kept = store.replaceAll(std::move(*data));
        out << "imported " << file.string() << " into " << dataDir.string() << "\n";
        if (!kept.empty()) out << "the save before is kept as " << kept.string() << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << "quen: cannot import the save: " << e.what() << "\n";
        return 2;
    }
}

}  // namespace quen_cli
