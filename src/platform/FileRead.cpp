/*
 * Reads a whole file through one descriptor, so the kind, the size and the bytes all belong to the
 * file that was opened, even if the name is pointed elsewhere meanwhile. Each way out sets a
 * result, and problem() later turns it and its detail fields into a phrase. Text is kept only on
 * success: a read that fails or passes the limit halfway clears it.
 */
#include "platform/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat {

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

std::string mebibytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

std::string FileRead::problem() const {
    switch (result) {
        case Result::Read: return {};
        case Result::Missing: return "no such file";
        case Result::NotRegular: return std::string("not a regular file but ") + kind;
        case Result::TooLarge: return "larger than " + mebibytes(limit);
        case Result::Failed: return std::strerror(err);
    }
    return {};
}

FileRead readWholeFile(const std::filesystem::path& file, std::size_t limit) {
    FileRead r;
    r.limit = limit;
    // O_NOCTTY keeps a terminal at that name from becoming the controlling one; O_CLOEXEC keeps
    // the descriptor out of programs started by exec.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        r.err = errno;
        r.result = r.err == ENOENT ? FileRead::Result::Missing : FileRead::Result::Failed;
        return r;
    }
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.err = errno;
        r.result = FileRead::Result::Failed;
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.result = FileRead::Result::NotRegular;
        r.kind = kindOf(st.st_mode);
        return r;
    }
    if (st.st_size < 0 || std::size_t(st.st_size) > limit) {
        r.result = FileRead::Result::TooLarge;
        return r;
    }
    r.text.reserve(std::size_t(st.st_size));
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the call before any byte arrived, so asking again loses
            // nothing.
            if (errno == EINTR) continue;
            r.err = errno;
            r.result = FileRead::Result::Failed;
            r.text.clear();
            return r;
        }
        if (n == 0) break;
        // The size from fstat was a snapshot, so the total is checked again before each append;
        // exactly `limit` bytes still pass.
        if (r.text.size() + std::size_t(n) > limit) {
            r.result = FileRead::Result::TooLarge;
            r.text.clear();
            return r;
        }
        r.text.append(buf, std::size_t(n));
    }
    r.result = FileRead::Result::Read;
    return r;
}

}  // namespace plat
