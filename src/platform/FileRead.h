#pragma once
// Reading a whole file that the game did not make itself (a save, an asset, a carried file) without
// trusting what is at its name: only a regular file is read, and only up to a size limit. A FIFO at
// that name would block the read until something writes to it, a link to a device (/dev/zero) would
// be read until memory runs out; both are refused at once, before a byte is read.
#include <cstddef>
#include <filesystem>
#include <string>

namespace plat {

// The largest file the game reads whole: far above any save, template or table it ships or writes
// (a few hundred KB at most), far below what would strain memory.
inline constexpr std::size_t kMaxReadBytes = std::size_t(16) << 20;

struct FileRead {
    enum class Result {
        Read,        // `text` holds the whole file
        Missing,     // nothing at that name (or a link that points nowhere)
        NotRegular,  // a FIFO, a device, a folder, a socket: `kind` says which
        TooLarge,    // a regular file past the limit
        Failed,      // the system refused the open or the read: `err` is its errno
    };
    Result result = Result::Missing;
    std::string text;
    const char* kind = "";
    int err = 0;
    std::size_t limit = 0;  // the limit it was read with

    bool ok() const { return result == Result::Read; }
    // Why the file was not read, in one English phrase for messages ("not a regular file but a FIFO").
    std::string problem() const;
};

// Opens without waiting (a FIFO opens at once and is then refused), checks the kind and size of what
// was opened, and reads it whole; a file that grows past `limit` while it is read is refused too.
FileRead readWholeFile(const std::filesystem::path& file, std::size_t limit = kMaxReadBytes);

}  // namespace plat
