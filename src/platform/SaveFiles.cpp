/*
 * Exports and imports go through one folder on disk: an export is an atomic write there, while an
 * import reads one fixed file name and hands its outcome to the caller's callback through the
 * engine's queue.
 */
#include "platform/SaveFiles.h"

#include "platform/Engine.h"
#include "platform/FileRead.h"
#include "platform/PrefStore.h"

namespace plat {

FolderSaveFiles::FolderSaveFiles(std::filesystem::path folder, std::string importName)
    : folder_(std::move(folder)), importName_(std::move(importName)) {}

bool FolderSaveFiles::offer(const std::string& name, const std::string& text) {
    try {
        atomicWriteFile(folder_ / name, text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void FolderSaveFiles::choose(ChosenFn done) {
    const FileRead read = readWholeFile(folder_ / importName_);
    Chosen how = Chosen::Read;
    switch (read.result) {
        case FileRead::Result::Read: break;
        case FileRead::Result::Missing: how = Chosen::Missing; break;
        case FileRead::Result::TooLarge: how = Chosen::TooLarge; break;
        default: how = Chosen::Unreadable; break;
    }
    // Like the browser's chooser, the answer comes after the tap's frame.
    engine().post([done = std::move(done), how, text = read.text] { done(how, text); });
}

std::string FolderSaveFiles::where() const {
    std::string folder = folder_.string();
    // A long path keeps its end, which names the game's own folders.
    if (folder.size() > 48) {
        // The cut leaves at most 47 bytes: a 60-byte path starts again at byte 13. UTF-8
        // continuation bytes (10xxxxxx) are then skipped, so the kept end never opens in the
        // middle of a character.
        std::size_t from = folder.size() - 47;
        while (from < folder.size() && (static_cast<unsigned char>(folder[from]) & 0xC0) == 0x80) ++from;
        folder = "…" + folder.substr(from);
    }
    return "导出写入存档文件夹的 " + importName_ + "，导入也读取它。存档文件夹：" + folder;
}

}  // namespace plat
