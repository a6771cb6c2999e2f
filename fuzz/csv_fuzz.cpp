// Any text handed to the table reader: it never crashes, and the format check either passes or
// names what is wrong.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Manager/CsvManager.h"
#include "Manager/TableCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Quen::Grid grid;
    Quen::parseCsv(text, grid);
    for (size_t c = 0; c < grid.size(); ++c)
        for (size_t r = 0; r < grid[c].size(); ++r) {
            (void)Quen::cellInt(grid, int(c), int(r));
            (void)Quen::cellDec(grid, int(c), int(r));
        }
    try {
        Quen::checkTableFormat("data/fuzz.csv", text);
    } catch (const Quen::TableError&) {
    }
    return 0;
}
