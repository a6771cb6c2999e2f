// Any text handed to the table reader: it never crashes, and the format check either passes or
// names what is wrong.
#include <cstddef>
#include <cstdint>
#include <string>

#include "InputLimit.h"
#include "Rules/TableCheck.h"
#include "Rules/Tables.h"

// A table of the game is a few KB; a mod's can be far longer.
QUEN_FUZZ_INPUT_LIMIT(1 << 20)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Quen::rules;
    std::string text(reinterpret_cast<const char*>(data), size);
    Grid grid;
    parseCsv(text, grid);
    for (size_t c = 0; c < grid.size(); ++c)
        for (size_t r = 0; r < grid[c].size(); ++r) {
            (void)cellInt(grid, int(c), int(r));
            (void)cellDec(grid, int(c), int(r));
        }
    try {
        checkTableFormat("data/fuzz.csv", text);
    } catch (const TableError&) {
    }
    return 0;
}
