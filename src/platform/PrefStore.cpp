#include "platform/PrefStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <atomic>
#include <exception>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>

#include "platform/FileRead.h"
#include "platform/JsonRead.h"

namespace plat {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRestoredNotice = "存档文件损坏，已从备份恢复。";
constexpr const char* kResetNotice = "存档文件损坏，已重新开始；损坏的文件已保留。";

std::string describe(const char* what, const fs::path& path, int err) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(err);
}

// A refused write step: what the game reports to the player and retries.
[[noreturn]] void fail(const char* what, const fs::path& path, int err) {
    throw SaveError(err, describe(what, path, err));
}

// Owns one file descriptor; closing is checked where it matters (after writing) by `close()`.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int close() {
        const int r = ::close(fd_);
        fd_ = -1;
        return r;
    }

private:
    int fd_;
};

void writeAll(int fd, const std::string& bytes, const fs::path& path) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write", path, errno);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

// Writes and syncs a new file under a name no file holds (see tempName).
void writeSynced(FileSync& sync, const fs::path& path, const std::string& bytes,
                 const std::function<void()>& afterWrite) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.get() < 0) fail("cannot create", path, errno);
    writeAll(fd.get(), bytes, path);
    if (afterWrite) afterWrite();
    if (const int err = sync.syncFile(fd.get(), path)) fail("cannot fsync", path, err);
    if (fd.close() != 0) fail("cannot close", path, errno);
}

void syncFolder(FileSync& sync, const fs::path& folder) {
    if (const int err = sync.syncFolder(folder)) fail("cannot fsync folder", folder, err);
}

void renameOrFail(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) fail("cannot rename", from, errno);
}

std::optional<nlohmann::ordered_json> parseObject(const std::string& text, std::vector<std::string>& repeated) {
    JsonProblem problem;
    auto j = parseJson<nlohmann::ordered_json>(text, problem);
    if (problem || !j.is_object()) return std::nullopt;
    repeated = std::move(problem.repeatedKeys);
    return j;
}

// What one file of the store holds.
struct StoreFile {
    bool absent = false;                          // nothing at that name
    std::optional<nlohmann::ordered_json> store;  // the store, when the file reads as one
    std::string text;                             // the bytes read
    std::string refusal;                          // for the player: why it was not even read
    int unreadable = 0;                           // the errno of a refused open or read
    std::vector<std::string> repeatedKeys;        // keys given twice: the last value was taken
};

// The player's words for a file that is not one to read: a FIFO, a device, a folder, one too large.
std::string refusalOf(const FileRead& r) {
    if (r.result == FileRead::Result::TooLarge) return "大于 " + std::to_string(r.limit >> 20) + " MiB";
    const std::string kind = r.kind;
    const char* zh = kind == "a FIFO"                                           ? "命名管道"
                     : kind == "a character device" || kind == "a block device" ? "设备"
                     : kind == "a folder"                                       ? "文件夹"
                     : kind == "a socket"                                       ? "套接字"
                                                                                : "特殊文件";
    return std::string("不是普通文件（是") + zh + "）";
}

// The player's words for keys given twice in the save: the last value of each was taken.
std::string repeatedKeysNotice(const std::vector<std::string>& keys) {
    std::string named;
    for (size_t i = 0; i < keys.size() && i < 3; ++i) named += (i ? "、" : "") + keys[i];
    if (keys.size() > 3) named += " 等";
    return "存档中有 " + std::to_string(keys.size()) + " 个键出现了不止一次（" + named + "），已按每个键最后的值读取。";
}

// A file the system refuses to open or read (no permission, an I/O error) is `unreadable`: the store
// cannot tell what it holds, so it is left exactly as it is. A loop of links holds nothing to lose.
StoreFile readStoreFile(const fs::path& path) {
    StoreFile f;
    FileRead r = readWholeFile(path);
    switch (r.result) {
        case FileRead::Result::Missing: f.absent = true; return f;
        case FileRead::Result::Failed:
            if (r.err != ELOOP) {
                f.unreadable = r.err;
                return f;
            }
            f.refusal = "是一圈互相指向的链接";
            return f;
        case FileRead::Result::NotRegular:
        case FileRead::Result::TooLarge: f.refusal = refusalOf(r); return f;
        case FileRead::Result::Read: break;
    }
    f.store = parseObject(r.text, f.repeatedKeys);
    f.text = std::move(r.text);
    return f;
}

// Where the chain of links that starts at `path` ends: the first name that is no link (it may not
// exist); `path` itself when it is no link; empty for a loop or an unreadable link.
fs::path linkEnd(fs::path path) {
    std::error_code ec;
    for (int hops = 0; hops < 40; ++hops) {
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
        const fs::path to = fs::read_symlink(path, ec);
        if (ec) return {};
        path = (to.is_absolute() ? to : path.parent_path() / to).lexically_normal();
    }
    return {};
}

// The file a write to `path` replaces: the end of its chain of links when that is a regular file or
// nothing yet (so a link the player made stays a link and the file it names is written), else
// `path` itself (a link to a FIFO or a device is no place to write; it is refused or replaced).
fs::path writeTarget(const fs::path& path) {
    const fs::path end = linkEnd(path);
    if (end.empty() || end == path) return path;
    std::error_code ec;
    const fs::file_status st = fs::status(end, ec);
    return st.type() == fs::file_type::not_found || fs::is_regular_file(st) ? end : path;
}

// `<path><tag>-<unix time>[-n]`: a name no earlier file of that kind holds.
fs::path freshName(const fs::path& path, const char* tag) {
    const std::string base = path.string() + tag + "-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    fs::path target = base;
    for (int n = 1; fs::exists(fs::symlink_status(target)); ++n) target = base + "-" + std::to_string(n);
    return target;
}

// Moves an unreadable file out of the way under `<name>.bad-<unix time>[-n]`, never over an earlier
// one, and returns that name. A link is moved, not what it points to.
fs::path keepAside(FileSync& sync, const fs::path& path) {
    const fs::path aside = freshName(path, ".bad");
    renameOrFail(path, aside);
    syncFolder(sync, path.parent_path());
    return aside;
}

fs::path withSuffix(const fs::path& path, const char* suffix) {
    return fs::path(path.string() + suffix);
}

// `<path><tag>-<pid>-<n>`: a temp name of this process that no other writer of the same file (another
// program, another store or command in this one) uses at the same moment, so no writer can rename
// another's half-written file into place or find its own name taken.
fs::path tempName(const fs::path& path, const char* tag) {
    static std::atomic<unsigned> next{0};
    return withSuffix(path, tag) += "-" + std::to_string(::getpid()) + "-" + std::to_string(next++);
}

// The temp names this process is writing right now, so that a store opened meanwhile (a test, the
// script's restart) never takes them for leftovers of this process's earlier, killed writes.
std::mutex inFlightMutex;
std::set<std::string> inFlightNames;

class InFlight {
public:
    explicit InFlight(std::initializer_list<fs::path> names) {
        const std::lock_guard lock(inFlightMutex);
        for (const auto& n : names) names_.push_back(*inFlightNames.insert(n.string()).first);
    }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
    ~InFlight() {
        const std::lock_guard lock(inFlightMutex);
        for (const auto& n : names_) inFlightNames.erase(n);
    }

private:
    std::vector<std::string> names_;
};

bool inFlight(const fs::path& name) {
    const std::lock_guard lock(inFlightMutex);
    return inFlightNames.count(name.string()) != 0;
}

// Removes the temp files of `path` that a killed writer left behind: `<name><tag>-<pid>-<n>` of a
// process that is gone, and `<name><tag>` of earlier versions of the game. A live writer's are kept.
void removeStaleTemps(const fs::path& path) {
    const std::string name = path.filename().string();
    std::error_code ec;
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        for (const char* tag : {".tmp", ".bak.tmp"}) {
            const std::string stem = name + tag;
            if (entry.rfind(stem, 0) != 0) continue;
            const std::string rest = entry.substr(stem.size());
            bool stale = rest.empty();
            if (!stale && rest[0] == '-') {
                char* after = nullptr;
                const long pid = std::strtol(rest.c_str() + 1, &after, 10);
                if (pid > 0 && *after == '-')
                    stale = pid == ::getpid() ? !inFlight(it->path())
                                              : ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
            }
            if (stale) ::unlink(it->path().c_str());
        }
    }
}

// Makes `<main>.bak` the file now at `main` without moving `main`: a hard link (the same bytes,
// nothing copied), or a synced copy where the file system has no links, put in place by a rename
// so that a backup exists at every moment. No main file (the first save): the backup stays as it is.
void backUp(FileSync& sync, const fs::path& main, const fs::path& staged) {
    const fs::path backup = withSuffix(main, ".bak");
    if (const int err = sync.link(main, staged)) {
        if (err == ENOENT) return;
        if (err != EPERM && err != EXDEV && err != EMLINK && err != ENOTSUP && err != ENOSYS)
            fail("cannot link", staged, err);
        const FileRead bytes = readWholeFile(main);
        if (bytes.result == FileRead::Result::Missing) return;
        if (!bytes.ok()) throw SaveError(bytes.err ? bytes.err : EINVAL, "cannot copy " + main.string() + ": " + bytes.problem());
        writeSynced(sync, staged, bytes.text, nullptr);
    }
    renameOrFail(staged, backup);
}

}  // namespace

PrefStore::PrefStore(fs::path folder, FileSync& sync)
    : folder_(std::move(folder)), main_(writeTarget(folder_ / "prefs.json")), sync_(&sync) {
    // Whichever way the store is read below, its index is made from what was read.
    struct IndexAtEnd {
        PrefStore* store;
        ~IndexAtEnd() { store->reindex(); }
    } indexAtEnd{this};
    fs::create_directories(folder_);
    removeStaleTemps(main_);
    // A prefs.json that is a link (a player keeping the save in a synced folder or on another drive)
    // is followed: the save is read and written where it points, and the link stays a link. Where it
    // points at nothing, the player is told and the save is made there. A link to a FIFO or a device
    // is not followed: it is read as it is, refused, and the link is kept aside like any unreadable file.
    const bool dangling = main_ != folder_ / "prefs.json" && !fs::exists(fs::symlink_status(main_));
    const fs::path backup = withSuffix(main_, ".bak");

    // A backup, or nothing when it is absent or unreadable (a damaged one is kept aside; one the
    // system refuses to read is left as it is).
    bool backupDamaged = false;
    auto loadBackup = [&](const fs::path& file) -> std::optional<nlohmann::ordered_json> {
        StoreFile b = readStoreFile(file);
        if (b.store || b.absent || b.unreadable) return std::move(b.store);
        keepAside(*sync_, file);
        backupDamaged = true;
        return std::nullopt;
    };

    StoreFile m = readStoreFile(main_);
    if (m.store) {
        data_ = std::move(*m.store);
        onDisk_ = std::move(m.text);
        if (!m.repeatedKeys.empty()) addNotice(repeatedKeysNotice(m.repeatedKeys));
        return;
    }
    if (m.unreadable) {
        // The system will not let the game read the file (no permission, a failing disk): what it
        // holds is unknown, so it is neither moved nor replaced. The game plays on from the backup
        // and saves nothing this run; every save is refused and the player told.
        writesRefused_ = m.unreadable;
        const std::optional<nlohmann::ordered_json> j = loadBackup(backup);
        if (j) data_ = *j;
        const bool denied = m.unreadable == EACCES || m.unreadable == EPERM;
        addNotice("存档文件 " + main_.filename().string() + (denied ? " 没有读取权限" : " 读取时出错") +
                  "，无法读取，文件原样保留；" + (j ? "本次从备份恢复" : "本次从头开始") +
                  "，进度不会写入存档。请修复该文件后重新启动游戏。");
        return;
    }
    if (!m.absent) {
        const fs::path aside = keepAside(*sync_, main_);
        const std::optional<nlohmann::ordered_json> j = loadBackup(backup);
        if (j) data_ = *j;
        if (m.refusal.empty()) {
            addNotice(j ? kRestoredNotice : kResetNotice);
        } else {
            addNotice("存档文件 " + main_.filename().string() + " " + m.refusal + "，无法读取，已改名为 " +
                      aside.filename().string() + " 保留；" + (j ? "已从备份恢复。" : "已重新开始。"));
        }
        return;
    }
    // No main file beside a backup: the file was removed, or a save of an earlier version of the game
    // was cut between its two renames. The backup is the last good state; nothing needs telling,
    // unless the player's link promised a save there. A link that points at nothing has its backup
    // where it points, or else beside the link, where the save was before it was linked away.
    std::optional<nlohmann::ordered_json> j = loadBackup(backup);
    if (!j && dangling) j = loadBackup(folder_ / "prefs.json.bak");
    if (j) data_ = *j;
    if (dangling) {
        addNotice("存档 prefs.json 是一个链接，它所指的 " + main_.string() + " 找不到；" +
                  (j ? "已从备份恢复" : "已重新开始") + "，进度会保存到链接所指之处。");
    } else if (!j && backupDamaged) {
        addNotice(kResetNotice);
    }
}

void PrefStore::addNotice(const std::string& line) { notice_ += (notice_.empty() ? "" : "\n") + line; }

void PrefStore::reindex() {
    index_.clear();
    index_.reserve(data_.size());
    std::size_t at = 0;
    for (const auto& [key, value] : data_.items()) index_.emplace(key, at++);
}

const nlohmann::ordered_json* PrefStore::find(const std::string& key) const {
    const auto at = index_.find(key);
    if (at == index_.end()) return nullptr;
    return &(data_.get_ref<const nlohmann::ordered_json::object_t&>().begin() + std::ptrdiff_t(at->second))->second;
}

nlohmann::ordered_json* PrefStore::find(const std::string& key) {
    return const_cast<nlohmann::ordered_json*>(std::as_const(*this).find(key));
}

int PrefStore::getInt(const std::string& key, int def) const {
    const nlohmann::ordered_json* it = find(key);
    if (!it) return def;
    if (it->is_number_unsigned()) {
        const auto v = it->get<uint64_t>();
        return v <= static_cast<uint64_t>(INT_MAX) ? static_cast<int>(v) : def;
    }
    if (it->is_number_integer()) {
        const auto v = it->get<int64_t>();
        return v >= INT_MIN && v <= INT_MAX ? static_cast<int>(v) : def;
    }
    return def;
}

std::string PrefStore::getString(const std::string& key, const std::string& def) const {
    const nlohmann::ordered_json* it = find(key);
    if (!it || !it->is_string()) return def;
    return it->get<std::string>();
}

bool PrefStore::hasKey(const std::string& key) const { return find(key) != nullptr; }

template <class V>
void PrefStore::set(const std::string& key, const V& value) {
    // Rewriting a value of the same kind changes nothing to save.
    nlohmann::ordered_json v = value;
    if (nlohmann::ordered_json* it = find(key)) {
        if (it->type() == v.type() && *it == v) return;
        *it = std::move(v);
    } else {
        // A new key goes to the end of the file's order.
        index_.emplace(key, data_.size());
        data_[key] = std::move(v);
    }
    dirty_ = true;
}

void PrefStore::setInt(const std::string& key, int value) { set(key, value); }

void PrefStore::setString(const std::string& key, const std::string& value) { set(key, value); }

std::string PrefStore::dumpJson() const { return data_.dump(); }

std::string PrefStore::takeNotice() { return std::exchange(notice_, std::string{}); }

void PrefStore::refuseUnwritable(std::size_t bytes) const {
    if (writesRefused_)
        throw SaveError(writesRefused_, describe("cannot read", main_, writesRefused_) +
                                            " at the start; it is left as it is and not written over");
    // The game writes only what it reads back: one limit for both (FileRead.h).
    if (bytes > kMaxReadBytes)
        throw SaveError(EFBIG, "the save would be " + std::to_string(bytes) + " bytes, more than the " +
                                   std::to_string(kMaxReadBytes) + " the game reads back");
    // A read-only save is the player's word (or a backup tool's) that it must stay as it is: the
    // rename would replace it all the same (it needs only the folder's permission), so it is refused
    // here, for root too. A file this user may not write is refused the same way.
    struct stat st {};
    if (::stat(main_.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(main_.c_str(), W_OK) != 0))
        throw SaveError(EACCES, main_.string() + " is read-only; it is left as it is");
}

void PrefStore::flush() {
    if (!writeDue_) return;
    writeDue_ = false;
    write();
}

void PrefStore::save() {
    if (batchDepth_ > 0) {
        saveDue_ = true;
        return;
    }
    if (writeBehind_) {
        writeDue_ = true;
        return;
    }
    write();
}

void PrefStore::write() {
    const fs::path main = file();
    auto step = [&](SaveStep s) {
        if (hook_) hook_(s);
    };
    std::string bytes = dumpJson();
    // The main file already holds these bytes durably: writing them again would only replace the
    // backup (the state before the last real change) with a copy of the same state, and make a disk
    // that refuses writes refuse a save that changes nothing.
    if (onDisk_ == bytes) {
        failing_ = false;
        dirty_ = false;
        return;
    }
    try {
        refuseUnwritable(bytes.size());
    } catch (const SaveError&) {
        failing_ = true;
        throw;
    }

    removeStaleTemps(main);
    const fs::path temp = tempName(main, ".tmp");
    const fs::path staged = tempName(main, ".bak.tmp");
    const InFlight writing({temp, staged});
    bool inPlace = false;
    try {
        writeSynced(*sync_, temp, bytes, [&] { step(SaveStep::TempWritten); });
        step(SaveStep::TempSynced);
        backUp(*sync_, main, staged);
        step(SaveStep::BackupMade);
        renameOrFail(temp, main);
        inPlace = true;
        step(SaveStep::Renamed);
        syncFolder(*sync_, main_.parent_path());
        step(SaveStep::FolderSynced);
    } catch (const SaveError&) {
        // A refused step: the main file was never moved, so only the temp files go. Once the new
        // file is in place there is nothing to undo; only its folder entry may not be durable yet,
        // so the next save writes it again.
        if (!inPlace) ::unlink(temp.c_str());
        ::unlink(staged.c_str());
        if (inPlace) onDisk_.reset();
        failing_ = true;
        throw;
    } catch (...) {
        if (inPlace) onDisk_.reset();
        throw;
    }
    onDisk_ = std::move(bytes);
    failing_ = false;
    dirty_ = false;
}

fs::path PrefStore::replaceAll(nlohmann::ordered_json data) {
    if (!data.is_object()) throw std::invalid_argument("a store is one JSON object");
    if (!withinDepth(data)) throw std::invalid_argument("a store nests no deeper than the JSON bound");
    if (batchDepth_ > 0) throw std::logic_error("an import is not part of a batch");
    // Refused before anything is written: the state before stays the save, and no kept file is made.
    refuseUnwritable(data.dump().size());
    fs::path kept;
    if (!data_.empty()) {
        kept = freshName(file(), ".before-import");
        atomicWriteFile(kept, dumpJson(), *sync_);
    }
    data_ = std::move(data);
    reindex();
    dirty_ = true;
    save();
    return kept;
}

fs::path PrefStore::lastKeptBeforeImport() const {
    const std::string prefix = file().filename().string() + ".before-import-";
    fs::path best;
    std::pair<long long, long long> bestKey{-1, -1};
    std::error_code ec;
    for (fs::directory_iterator it(file().parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        // "<time>" or "<time>-<n>", digits only.
        const std::string rest = name.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        const std::string time = rest.substr(0, dash), n = dash == std::string::npos ? "0" : rest.substr(dash + 1);
        auto digits = [](const std::string& t) {
            return !t.empty() && t.size() < 19 && t.find_first_not_of("0123456789") == std::string::npos;
        };
        if (!digits(time) || !digits(n)) continue;
        const std::pair<long long, long long> key{std::stoll(time), std::stoll(n)};
        if (key > bestKey) {
            bestKey = key;
            best = it->path();
        }
    }
    return best;
}

PrefStore::Batch::Batch(PrefStore& store) : store_(&store), exceptions_(std::uncaught_exceptions()) {
    ++store_->batchDepth_;
}

PrefStore::Batch::~Batch() noexcept(false) {
    PrefStore* s = store_;
    if (release()) s->save();
}

bool PrefStore::Batch::release() {
    PrefStore* s = std::exchange(store_, nullptr);
    if (!s || --s->batchDepth_ > 0) return false;
    const bool due = std::exchange(s->saveDue_, false) && s->dirty_;
    return due && std::uncaught_exceptions() <= exceptions_;
}

void atomicWriteFile(const fs::path& name, const std::string& bytes, FileSync& sync) {
    const fs::path target = writeTarget(name);
    removeStaleTemps(target);
    const fs::path temp = tempName(target, ".tmp");
    const InFlight writing({temp});
    try {
        writeSynced(sync, temp, bytes, nullptr);
        renameOrFail(temp, target);
    } catch (const SaveError&) {
        ::unlink(temp.c_str());
        throw;
    }
    fs::path folder = target.parent_path();
    syncFolder(sync, folder.empty() ? fs::path(".") : folder);
}

}  // namespace plat
