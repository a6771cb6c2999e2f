#pragma once
// One game per data folder. Two games on one save would each write their own state over the other's
// (every save replaces the whole file), so a player's forges in one of them vanish without a word.
// The game, and the commands that read or replace the save, hold an advisory lock on the data folder
// itself (flock(2) on the folder, no lock file to go stale) for as long as they run. The kernel
// drops it when the process ends in any way, a kill included, so the next start never finds a lock
// left behind by a game that is gone.
#include <filesystem>

namespace plat {

class FolderLock {
public:
    enum class State {
        Held,    // this process holds the folder
        InUse,   // another process holds it: do not touch the save
        Failed,  // the folder cannot be opened or this file system has no locks: `error()` says why
    };

    // Creates the folder when it is missing, then tries once, without waiting.
    explicit FolderLock(const std::filesystem::path& folder);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    State state() const { return state_; }
    int error() const { return err_; }

private:
    int fd_ = -1;
    State state_ = State::Failed;
    int err_ = 0;
};

}  // namespace plat
