// Any text as a chat file (a mod folder can replace every one of them): the reader never crashes, a
// table it accepts can be read cell by cell, and the script check walks every path of an accepted
// script without reading past its last row.
#include <cstddef>
#include <cstdint>
#include <string>

#include "InputLimit.h"
#include "Scenes/ChatCsv.h"

// A conversation script is a few KB; a mod's can be far longer.
QUEN_FUZZ_INPUT_LIMIT(1 << 20)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int columns : {kTalkColumns, kNpcColumns}) {
        ChatParse p = parseChatCsv(text, columns, 1);
        if (!p.error.empty()) continue;
        for (int c = 0; c < int(p.table.size()); ++c)
            for (int r = 0; r < chatRows(p.table); ++r) (void)chatCell(p.table, c, r);
        (void)chatCell(p.table, -1, 0);
        (void)chatCell(p.table, 0, chatRows(p.table));
        (void)checkScriptPaths(p.table);
    }
    return 0;
}
