#pragma once
// The file steps that make a save durable, as the host performs them: flush a written file to its
// medium, flush a folder's entries (a rename is durable only then), and give a file a second name.
//
// Contract: each returns 0 when done, else the errno of the refusal (the store turns it into a
// SaveError). The desktop's steps are fsync(2) and link(2) (`FileSync::system()`). Another host
// (the browser's file system, whose data reaches its database only when asked) or a test (that
// watches the steps happen in order, or refuses one) stands in by passing its own to the store.
// `link` may be refused with EPERM, EXDEV, EMLINK, ENOTSUP or ENOSYS where the file system has no
// links: the caller then copies.
#include <filesystem>

namespace plat {

class FileSync {
public:
    virtual ~FileSync() = default;

    // Flushes the bytes written through `fd` (the file at `path`).
    virtual int syncFile(int fd, const std::filesystem::path& path);
    // Flushes the entries of `folder`: created, renamed and removed names.
    virtual int syncFolder(const std::filesystem::path& folder);
    // Makes `to` a second name of the file at `from` (a hard link).
    virtual int link(const std::filesystem::path& from, const std::filesystem::path& to);

    // The host's own steps; lives for the whole program.
    static FileSync& system();
};

}  // namespace plat
