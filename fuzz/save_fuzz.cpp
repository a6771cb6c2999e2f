// Any stored collection text: the loaders give a manager, or nothing and a reason; never a crash. A
// manager read back from what it wrote writes the same text again.
// Any file given to --import-save: the check gives a store, or nothing and a reason. A store it
// accepts is imported into a real store folder, saved, and read again from the folder: the store read
// back is the store imported, and the check accepts what the store wrote.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "InputLimit.h"
#include "Manager/EquipManager.h"
#include "Manager/PartnerManager.h"
#include "Manager/SaveCheck.h"
#include "Manager/SaveTransfer.h"
#include "Manager/YaoManager.h"
#include "platform/PrefStore.h"

// A save can hold a roster of a thousand interns (hundreds of KB) and an import takes up to 16 MiB.
QUEN_FUZZ_INPUT_LIMIT(1 << 20)

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

// fromJson(text) -> toJson -> fromJson -> toJson: the second text is the first.
template <class M>
void roundTrip(const std::string& text) {
    std::string problem;
    auto first = M::fromJson(text, problem);
    if (!first) return;
    if constexpr (requires { first->joinWorkList(); }) first->joinWorkList();
    const std::string written = first->toJson();
    auto again = M::fromJson(written, problem);
    check(again != nullptr);
    if constexpr (requires { again->joinWorkList(); }) check(again->joinWorkList() == 0);
    check(again->toJson() == written);
}

// The store folder, on a memory file system where there is one: every accepted input is saved there.
const std::filesystem::path& storeFolder() {
    static const std::filesystem::path dir = [] {
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        return base / ("quen_save_fuzz_" + std::to_string(::getpid()));
    }();
    return dir;
}

void importAndReadBack(const nlohmann::ordered_json& store) {
    const std::filesystem::path& dir = storeFolder();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        plat::PrefStore prefs(dir);
        prefs.replaceAll(store);
        check(prefs.data() == store);
    }
    plat::PrefStore readBack(dir);
    check(readBack.data() == store);
    std::string problem;
    check(Quen::checkSave(readBack.dumpJson(), problem).has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    roundTrip<Quen::EquipManager>(text);
    roundTrip<Quen::YaoManager>(text);
    roundTrip<Quen::PartnerManager>(text);
    std::string problem;
    if (const auto store = Quen::checkSave(text, problem)) {
        importAndReadBack(*store);
        // The settings dialog's comparison of the file with the player's save.
        (void)Quen::summaryColumn(Quen::summarizeSave(*store), "");
    } else {
        // What the player reads of a refused file: one short sentence, whatever the file held.
        const std::string said = Quen::refusalText(problem);
        check(!said.empty() && said.size() < 200 && said.find('\n') == std::string::npos);
    }
    return 0;
}
