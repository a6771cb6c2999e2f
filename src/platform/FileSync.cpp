/*
 * Wraps POSIX calls so that a failure comes back as the errno value instead of -1.
 */
#include "platform/FileSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

int FileSync::syncFile(int fd, const std::filesystem::path&) { return ::fsync(fd) == 0 ? 0 : errno; }

int FileSync::syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // The error is taken before the close, which could overwrite errno.
    const int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

int FileSync::link(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

FileSync& FileSync::system() {
    static FileSync steps;
    return steps;
}

}  // namespace plat
