#pragma once
// Durable key-value store of the player's progress: ints and texts by key.
//
// Contract: a read never fails (absent key -> the caller's default); a write changes memory only and
// `save()` makes every change durable before it returns. The file is one JSON object (`prefs.json` in
// the data folder, keys in first-write order, ints as numbers, texts as strings). A save writes a temp
// file, fsyncs it, makes the previous good file `prefs.json.bak` as well (a hard link, else a copy),
// renames the temp file over the main one and fsyncs the folder. The main file is there at every
// moment (a backup tool or an export never finds the save missing), and a kill at any moment leaves
// either the old or the new state on disk.
// Temp files are named `<file>.tmp-<pid>-<n>` (`.bak.tmp-…` for a backup being made): no two writers
// of one file share a name; those of a writer that is gone are removed when a store is opened.
// A file that does not parse, or that is no file to read at all (a FIFO, a device, one past 16 MiB),
// is moved aside as `prefs.json.bad-<time>` and the backup (else nothing) is used; the player is told
// once through `takeNotice()`. A file the system refuses to read (no permission) is left as it is:
// the backup (else nothing) is used, the player told, and every save of that run refused. Keys given
// twice are read with their last value, and the player told. A `prefs.json` that is a symbolic link
// to a file (or to nothing yet) is followed: the save, its temp file and its backup live where it
// points, and the link stays; a link to nothing starts from the backup there, else from the
// `prefs.json.bak` beside the link.
// What is written is what is read back: a save past the read limit (kMaxReadBytes) is refused, as is
// a save over a read-only main file (it is the player's to keep as it is).
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/FileSync.h"

namespace plat {

// A file step that the system refused (no space, no permission, ...); `code()` is its errno. When a
// save throws it, the previous good file is still in place, no temp file is left behind, and the
// store keeps every change in memory for the next save.
class SaveError : public std::runtime_error {
public:
    SaveError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

class PrefStore {
public:
    // Steps of a save, so tests can simulate a kill between any two of them.
    enum class SaveStep { TempWritten, TempSynced, BackupMade, Renamed, FolderSynced };

    // `sync` performs the file steps that make a save durable (the host's own by default); it must
    // outlive the store.
    explicit PrefStore(std::filesystem::path folder, FileSync& sync = FileSync::system());

    // ---- values
    int getInt(const std::string& key, int def) const;
    std::string getString(const std::string& key, const std::string& def) const;
    bool hasKey(const std::string& key) const;
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);

    // ---- saving
    // Writes the whole store durably (see the file comment); throws SaveError when a file step fails
    // or the save must not be written (past the limit: EFBIG; read-only or unreadable main: EACCES).
    // Writes nothing when the main file already holds the same bytes (the backup keeps the state
    // before the last real change). Inside a batch it only notes that a save is due.
    void save();
    // A program that needs no durable step between checkpoints of its own (the balance simulator
    // plays a whole day in memory) sets write-behind: `save()` then only notes that a write is due,
    // and `flush()` writes it as a save would. The game itself never sets it.
    void setWriteBehind(bool on) { writeBehind_ = on; }
    void flush();
    // Whether the last save attempt failed: memory then holds changes that are not on disk.
    bool saveFailing() const { return failing_; }
    // Whether memory differs from what the last good save wrote.
    bool dirty() const { return dirty_; }
    // Whether the main file could not be read at the start (left as it is, never written over).
    bool mainUnreadable() const { return writesRefused_ != 0; }

    // One action that writes several values, saved once: inside a batch `save()` is deferred, and the
    // end of the outermost batch saves once when a save was asked for and something changed, so a
    // kill loses the whole action or nothing. Nestable. A batch left by an exception saves nothing
    // (the action did not finish; its changes go with the next save).
    class Batch {
    public:
        explicit Batch(PrefStore& store);
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // The deferred save runs here and throws what save() throws: a commit at the end of a scope.
        ~Batch() noexcept(false);
        // Ends the batch without saving and says whether the caller must save now (the outermost
        // batch ended with a save due); the destructor then does nothing. For callers that handle
        // a failed save themselves.
        bool release();

    private:
        PrefStore* store_;
        int exceptions_;  // exceptions in flight when the batch began
    };
    bool inBatch() const { return batchDepth_ > 0; }

    // ---- moving a save between machines
    // Replaces every value by those of `data` (one object of ints and texts, checked by
    // the caller against what the game reads) and saves it. A save that save() would refuse is refused
    // before anything is written. The state before is first written durably to
    // `prefs.json.before-import-<time>`, which no later save touches, so an import never loses a
    // save; returns that file, or an empty path when the store held nothing. Throws SaveError as
    // save() does (the kept file, once written, stays).
    std::filesystem::path replaceAll(nlohmann::ordered_json data);
    // The newest file replaceAll kept (by the time and number in its name), or an empty path.
    std::filesystem::path lastKeptBeforeImport() const;

    // ---- inspection and recovery
    // The whole store as one compact JSON object (what `dump` prints).
    std::string dumpJson() const;
    const nlohmann::ordered_json& data() const { return data_; }

    // A message for the player about a recovery, once; empty when there is nothing to tell.
    std::string takeNotice();

    // Test hook: called after each save step. Throwing a SaveError from it is a failing step (as a
    // full disk); throwing anything else simulates a kill at that point (nothing is cleaned up).
    void setSaveHook(std::function<void(SaveStep)> hook) { hook_ = std::move(hook); }

    // Expires with the store: work queued for a later task (a save written after its frame) holds it
    // and checks it before touching the store, which may be gone by then (the game ended, a restart).
    std::weak_ptr<const int> lifetime() const { return alive_; }

    const std::filesystem::path& folder() const { return folder_; }
    // The main file: `prefs.json` in the folder, or the file it links to.
    const std::filesystem::path& file() const { return main_; }

private:
    template <class V>
    void set(const std::string& key, const V& value);
    // The value stored at `key`, or null when there is none: through the index, not a walk of the keys.
    const nlohmann::ordered_json* find(const std::string& key) const;
    nlohmann::ordered_json* find(const std::string& key);
    // Makes the index anew for the whole of data_ (after it was replaced).
    void reindex();
    void addNotice(const std::string& line);
    // Throws the SaveError of a save of `bytes` bytes that must not be written at all: over the read
    // limit, the main file read-only, or unreadable at the start.
    void refuseUnwritable(std::size_t bytes) const;
    // The durable write that save() makes outside a batch and flush() makes for write-behind.
    void write();

    std::filesystem::path folder_;
    std::filesystem::path main_;
    FileSync* sync_;
    nlohmann::ordered_json data_ = nlohmann::ordered_json::object();
    // Where each key stands in data_ (its position in the object's order). The game reads the store
    // at every use of a stored value, and data_ keeps its keys in first-write order for the file, so
    // finding one there is a walk of every key before it. Keys are never removed, and a new key goes
    // to the end, so a position stays right until data_ is replaced as a whole (reindex()).
    std::unordered_map<std::string, std::size_t> index_;
    // The bytes the main file durably holds, as read at the start or written by the last good save;
    // empty when unknown (no main file, a recovery, a save cut after its rename).
    std::optional<std::string> onDisk_;
    std::string notice_;
    std::function<void(SaveStep)> hook_;
    bool dirty_ = false;
    bool failing_ = false;
    int writesRefused_ = 0;  // the errno of a main file unreadable at the start: never written over
    int batchDepth_ = 0;
    bool saveDue_ = false;  // a save was asked for inside the current batch
    bool writeBehind_ = false;
    bool writeDue_ = false;  // a write-behind save was asked for and not yet flushed
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

// Writes `bytes` to `target` durably and atomically: temp file, fsync, rename, fsync folder. A target
// that is a link to a file (or to nothing yet) is written where it points, and stays a link. Throws
// SaveError (the target untouched, no temp file left) when a step fails.
void atomicWriteFile(const std::filesystem::path& target, const std::string& bytes,
                     FileSync& sync = FileSync::system());

}  // namespace plat
