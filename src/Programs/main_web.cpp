// The save commands of the browser page: its export and import controls call these, which run the
// same commands as --export-save and --import-save and hand back their status and messages.
#include <emscripten.h>

#include <sstream>
#include <string>

#include "Programs/main_save.h"

namespace {

// "STATUS\nMESSAGES": what the page shows; kept until the next call.
const char* answer(int status, const std::ostringstream& out, const std::ostringstream& err) {
    static std::string text;
    text = std::to_string(status) + "\n" + out.str() + err.str();
    return text.c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* quen_export_save(const char* dataDir, const char* file) {
    std::ostringstream out, err;
    const int status = quen_cli::exportSave(dataDir, file, out, err);
    return answer(status, out, err);
}

EMSCRIPTEN_KEEPALIVE const char* quen_import_save(const char* dataDir, const char* file) {
    std::ostringstream out, err;
    const int status = quen_cli::importSave(dataDir, file, out, err);
    return answer(status, out, err);
}

}
