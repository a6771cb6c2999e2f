#pragma once
// Durable key-value store of the player's progress: ints and texts by key.
//
// Contract: a read never fails (absent key -> the caller's default); a write changes memory only and
// `save()` makes every change durable before it returns. The file is one JSON object (`prefs.json` in
// the data folder, keys in first-write order, ints as numbers, texts as strings). A save writes a temp
// file, fsyncs it, moves the previous good file to `prefs.json.bak`, renames the temp file into place
// and fsyncs the folder, so a kill at any moment leaves either the old or the new state on disk.
// A file that does not parse is moved aside as `prefs.json.bad-<time>` and the backup (else nothing)
// is used; the player is told once through `takeNotice()`.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace plat {

class PrefStore {
public:
    // Steps of a save, so tests can simulate a kill between any two of them.
    enum class SaveStep { TempWritten, TempSynced, BackupMoved, Renamed, FolderSynced };

    explicit PrefStore(std::filesystem::path folder);

    int getInt(const std::string& key, int def) const;
    std::string getString(const std::string& key, const std::string& def) const;
    bool hasKey(const std::string& key) const;
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    void save();

    // The whole store as one compact JSON object (what `dump` prints).
    std::string dumpJson() const;
    const nlohmann::ordered_json& data() const { return data_; }

    // A message for the player about a recovery, once; empty when there is nothing to tell.
    std::string takeNotice();

    // Test hook: called after each save step; throwing from it simulates a kill at that point.
    void setSaveHook(std::function<void(SaveStep)> hook) { hook_ = std::move(hook); }

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path file() const { return folder_ / "prefs.json"; }

private:
    std::filesystem::path folder_;
    nlohmann::ordered_json data_ = nlohmann::ordered_json::object();
    std::string notice_;
    std::function<void(SaveStep)> hook_;
};

// Writes `bytes` to `target` durably and atomically: temp file, fsync, rename, fsync folder.
// Shared by the store and by anything else that must survive a kill (kept-aside texts).
void atomicWriteFile(const std::filesystem::path& target, const std::string& bytes);

}  // namespace plat
