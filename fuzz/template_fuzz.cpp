// Any template text: it loads, as a template and as a scene built in steps, or the loader throws
// one TemplateError naming the file and node.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "InputLimit.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/Template.h"

// The largest screen template is tens of KB; a mod's can be far longer.
QUEN_FUZZ_INPUT_LIMIT(1 << 20)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quen_template_fuzz_" + std::to_string(::getpid()));
    static bool made = [] {
        std::filesystem::create_directories(dir / "screens");
        return true;
    }();
    (void)made;
    std::ofstream(dir / "screens/t.json", std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    plat::Resources res(dir);
    try {
        auto node = plat::loadTemplate(res, "screens/t", &plat::engine().root());
    } catch (const plat::TemplateError&) {
    }
    // The same text as a scene built in steps (a window's start): the parts left for later, then
    // the whole, or one TemplateError from the step that meets the fault.
    try {
        plat::StagedScene staged(res, "screens/t");
        while (staged.step()) {
        }
        staged.finish();
    } catch (const plat::TemplateError&) {
    }
    res.clearPrefabs();
    plat::engine().resetScene();
    plat::engine().sweep();
    return 0;
}
