#include "platform/PrefStore.h"
#include "platform/FileRead.h"
#include "platform/FolderLock.h"
#include "platform/JsonRead.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <fstream>
#include <sstream>
#include <optional>
#include <regex>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;
using plat::PrefStore;
using Step = PrefStore::SaveStep;

namespace {

const char* stepName(Step s) {
    static const char* const names[] = {"TempWritten", "TempSynced", "BackupMade", "Renamed", "FolderSynced"};
    return names[int(s)];
}

// A temp file's name without what makes it unique to its writer ("prefs.json.tmp-412-3" is
// "prefs.json.tmp").
std::string shortName(const fs::path& path) {
    static const std::regex unique(R"((\.tmp)-[0-9]+-[0-9]+$)");
    return std::regex_replace(path.filename().string(), unique, "$1");
}

// The host's file steps, watched: every call is logged (a file's sync with the size of what its
// descriptor holds), then performed by the host, or refused with `refusal` when its entry starts
// with `refuseAt`. `linkRefusal` stands for a file system without hard links.
class StandInSync : public plat::FileSync {
public:
    std::vector<std::string> log;
    std::string refuseAt;  // empty: nothing refused
    int refusal = EIO;
    int linkRefusal = 0;

    int syncFile(int fd, const fs::path& path) override {
        struct stat st {};
        ::fstat(fd, &st);
        return step("sync " + shortName(path) + " (" + std::to_string(st.st_size) + " bytes)",
                    [&] { return FileSync::syncFile(fd, path); });
    }
    int syncFolder(const fs::path& folder) override {
        return step("sync folder", [&] { return FileSync::syncFolder(folder); });
    }
    int link(const fs::path& from, const fs::path& to) override {
        if (linkRefusal) {
            log.push_back("link refused");
            return linkRefusal;
        }
        return step("link " + shortName(from) + " " + shortName(to),
                    [&] { return FileSync::link(from, to); });
    }

private:
    template <class F>
    int step(const std::string& entry, F&& perform) {
        log.push_back(entry);
        if (!refuseAt.empty() && entry.rfind(refuseAt, 0) == 0) return refusal;
        return perform();
    }
};

// A fresh data folder per test, removed afterwards.
class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("quen_prefs_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(counter++) + "_" + info->name());
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path path(const std::string& name) const { return dir_ / name; }

    void write(const std::string& name, const std::string& text) const {
        fs::create_directories(dir_);
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The names of the temp files in the folder, one a line; empty when none is left.
    std::string tempFiles() const {
        std::string names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir_, ec))
            if (e.path().filename().string().find(".tmp") != std::string::npos)
                names += e.path().filename().string() + "\n";
        return names;
    }
    // Contents of every kept-aside file, by file name order.
    std::vector<std::string> keptAside(const std::string& prefix) const {
        std::vector<fs::path> names;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const auto n = e.path().filename().string();
            if (n.rfind(prefix + ".bad-", 0) == 0) names.push_back(e.path());
        }
        std::sort(names.begin(), names.end());
        std::vector<std::string> texts;
        for (const auto& p : names) texts.push_back(read(p.filename().string()));
        return texts;
    }

    fs::path dir_;
};

}  // namespace

TEST_F(PrefStoreTest, ReadsDefaultsAndOnlyTheMatchingKind) {
    write("prefs.json",
          R"({"money":12,"name":"实习生","half":1.5,"huge":10000000000,"neg":-3,"flag":true,"list":[1]})");
    PrefStore s(dir_);
    EXPECT_EQ(s.takeNotice(), "");

    EXPECT_EQ(s.getInt("money", 7), 12);
    EXPECT_EQ(s.getInt("neg", 7), -3);
    EXPECT_EQ(s.getString("name", "d"), "实习生");
    EXPECT_EQ(s.getInt("absent", 7), 7);
    EXPECT_EQ(s.getString("absent", "d"), "d");
    EXPECT_FALSE(s.hasKey("absent"));
    // A key of the other kind, or of a kind the store never writes, reads as the default.
    for (const char* key : {"name", "half", "huge", "flag", "list"}) EXPECT_EQ(s.getInt(key, 7), 7) << key;
    for (const char* key : {"money", "half", "flag", "list"}) EXPECT_EQ(s.getString(key, "d"), "d") << key;

    s.setString("money", "文本");  // a write may change a key's kind
    EXPECT_EQ(s.getInt("money", 7), 7);
    EXPECT_EQ(s.getString("money", "d"), "文本");
}

TEST_F(PrefStoreTest, DumpJsonIsCompactInFirstWriteOrder) {
    PrefStore s(dir_);
    s.setInt("total_money", 10);
    s.setString("EquipManager", R"({"a":[1,2]})");
    s.setString("name", "现金");
    s.setInt("total_money", -12);
    EXPECT_EQ(s.dumpJson(), R"({"total_money":-12,"EquipManager":"{\"a\":[1,2]}","name":"现金"})");
}

// Every key reads its own value wherever the store's values came from (its file with a key given
// twice, the backup behind a damaged file, an import over other keys, writes), and a write after
// that changes that key alone, in its place, while a new key goes to the end.
TEST_F(PrefStoreTest, EveryKeyReadsItsOwnValueWhereverTheValuesCameFrom) {
    const std::string text = R"({"a":1,"b":"x","c":3,"a":4})";
    const std::pair<const char*, std::function<void(PrefStore&)>> sources[] = {
        {"the file", [&](PrefStore&) {}},
        {"the backup", [&](PrefStore&) {}},
        {"an import", [&](PrefStore& s) { s.replaceAll(nlohmann::ordered_json::parse(R"({"a":4,"b":"x","c":3})")); }},
        {"writes", [&](PrefStore& s) {
             s.setInt("a", 1);
             s.setString("b", "x");
             s.setInt("c", 3);
             s.setInt("a", 4);
         }},
    };
    for (const auto& [name, fill] : sources) {
        fs::remove_all(dir_);
        const std::string source = name;
        if (source == "the file") write("prefs.json", text);
        if (source == "the backup") write("prefs.json", "{damaged"), write("prefs.json.bak", text);
        if (source == "an import") write("prefs.json", R"({"z":9,"c":"old","y":8})");
        PrefStore s(dir_);
        fill(s);
        EXPECT_EQ(s.getInt("a", 0), 4) << name;
        EXPECT_EQ(s.getString("b", ""), "x") << name;
        EXPECT_EQ(s.getInt("c", 0), 3) << name;
        EXPECT_FALSE(s.hasKey("z")) << name;
        s.setInt("b", 7);
        s.setInt("d", 5);
        s.setInt("c", 6);
        EXPECT_EQ(s.dumpJson(), R"({"a":4,"b":7,"c":6,"d":5})") << name;
        EXPECT_EQ(s.getInt("b", 0), 7) << name;
        EXPECT_EQ(s.getInt("d", 0), 5) << name;
        EXPECT_EQ(s.getInt("c", 0), 6) << name;
        EXPECT_EQ(s.getInt("a", 0), 4) << name;
    }
}

TEST_F(PrefStoreTest, SavedStateSurvivesANewStoreAndThePreviousFileIsTheBackup) {
    {
        PrefStore s(dir_);
        s.setInt("b", 1);
        s.setInt("a", 2);
        s.save();
        s.setString("c", "升职");
        s.save();
        EXPECT_EQ(read("prefs.json"), s.dumpJson());
    }
    PrefStore again(dir_);
    EXPECT_EQ(again.dumpJson(), R"({"b":1,"a":2,"c":"升职"})");
    EXPECT_EQ(read("prefs.json.bak"), R"({"b":1,"a":2})");
    EXPECT_EQ(tempFiles(), "");
    EXPECT_EQ(again.takeNotice(), "");
}

// The interrupted-save tests run on a file system with hard links and on one without (FAT, some
// network mounts, the browser's), where the backup is a copy.
constexpr int kLinkModes[] = {0, EXDEV};
std::string linkMode(int refusal) { return refusal ? ", no hard links" : ""; }

// A kill after any step leaves exactly the old state (until the new file is in place) or the new
// one, silently, and the next save from there works. From the backup's step on, the backup holds the
// old state byte for byte.
TEST_F(PrefStoreTest, KillAtEachSaveStepLeavesOldOrNewState) {
    struct Case {
        Step step;
        bool newState;
    };
    const Case cases[] = {{Step::TempWritten, false}, {Step::TempSynced, false}, {Step::BackupMade, false},
                          {Step::Renamed, true},      {Step::FolderSynced, true}};
    for (int linkRefusal : kLinkModes)
    for (bool firstSave : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string("step ") + stepName(c.step) + (firstSave ? " first save" : "") + linkMode(linkRefusal));
            fs::remove_all(dir_);
            StandInSync sync;
            sync.linkRefusal = linkRefusal;
            std::string oldState = "{}", newState;
            {
                PrefStore s(dir_, sync);
                if (!firstSave) {
                    s.setInt("money", 1);
                    s.save();
                    oldState = s.dumpJson();
                }
                s.setInt("money", 2);
                s.setString("EquipManager", "[]");
                newState = s.dumpJson();
                s.setSaveHook([&](Step at) {
                    if (at == c.step) throw std::runtime_error("killed");
                });
                EXPECT_THROW(s.save(), std::runtime_error);
            }
            if (!firstSave && c.step >= Step::BackupMade) {
                EXPECT_EQ(read("prefs.json.bak"), oldState);
            } else {
                EXPECT_FALSE(fs::exists(path("prefs.json.bak"))) << "no state before to keep";
            }
            PrefStore after(dir_, sync);
            EXPECT_EQ(after.dumpJson(), c.newState ? newState : oldState);
            EXPECT_EQ(after.takeNotice(), "");

            after.setInt("money", 3);
            after.save();
            const std::string third = after.dumpJson();
            EXPECT_EQ(PrefStore(dir_).dumpJson(), third);
            if (c.newState || !firstSave) {
                EXPECT_EQ(read("prefs.json.bak"), c.newState ? newState : oldState);
            }
        }
    }
}

// What a backup tool or an export sees while a save runs: the main file at every step, holding the
// old state until the new one replaces it; the backup holds the old state from the moment it is made.
TEST_F(PrefStoreTest, TheMainFileIsInPlaceAtEveryStepOfASave) {
  for (int linkRefusal : kLinkModes) {
    SCOPED_TRACE(linkMode(linkRefusal));
    fs::remove_all(dir_);
    StandInSync sync;
    sync.linkRefusal = linkRefusal;
    PrefStore s(dir_, sync);
    s.setInt("money", 1);
    s.save();
    const std::string oldState = read("prefs.json");
    write("prefs.json.bak.tmp", "left by a kill");  // an earlier save cut while making the backup
    s.setInt("money", 2);
    const std::string newState = s.dumpJson();
    std::vector<Step> seen;
    s.setSaveHook([&](Step at) {
        seen.push_back(at);
        SCOPED_TRACE("step " + std::to_string(int(at)));
        ASSERT_TRUE(fs::exists(path("prefs.json")));
        const bool replaced = at == Step::Renamed || at == Step::FolderSynced;
        EXPECT_EQ(read("prefs.json"), replaced ? newState : oldState);
        if (at != Step::TempWritten && at != Step::TempSynced) {
            EXPECT_EQ(read("prefs.json.bak"), oldState);
        }
    });
    s.save();
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(read("prefs.json.bak"), oldState);
    EXPECT_EQ(tempFiles(), "");

    // The backup is a file of its own: the next save changes the main file, not the old state.
    s.setSaveHook({});
    s.setInt("money", 3);
    s.save();
    EXPECT_EQ(read("prefs.json.bak"), newState);
    EXPECT_EQ(read("prefs.json"), s.dumpJson());
  }
}

// A step is reported only after the host has performed what makes it durable: the temp file is
// synced, holding all its bytes, before TempSynced; the backup's copy (where links are refused) is
// synced before BackupMade; the folder is synced after the rename and before FolderSynced.
TEST_F(PrefStoreTest, EachSyncHappensInOrderBeforeTheSaveReportsIt) {
    struct Case {
        const char* name;
        int linkRefusal;
        std::vector<std::string> backup;  // the backup's entries between TempSynced and BackupMade
    };
    const Case cases[] = {
        {"hard links", 0, {"link prefs.json prefs.json.bak.tmp"}},
        {"no hard links: a synced copy", EPERM, {"link refused", "sync prefs.json.bak.tmp (11 bytes)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        StandInSync sync;
        sync.linkRefusal = c.linkRefusal;
        PrefStore s(dir_, sync);
        s.setInt("money", 1);
        s.save();
        EXPECT_EQ(sync.log, (std::vector<std::string>{"sync prefs.json.tmp (11 bytes)", c.linkRefusal ? "link refused" : "link prefs.json prefs.json.bak.tmp", "sync folder"}))
            << "the first save: no file to back up";

        sync.log.clear();
        s.setInt("money", 22);
        s.setSaveHook([&](Step at) { sync.log.push_back(stepName(at)); });
        s.save();
        std::vector<std::string> expected{"TempWritten", "sync prefs.json.tmp (12 bytes)", "TempSynced"};
        expected.insert(expected.end(), c.backup.begin(), c.backup.end());
        expected.insert(expected.end(), {"BackupMade", "Renamed", "sync folder", "FolderSynced"});
        EXPECT_EQ(sync.log, expected);
    }
}

// A sync the host refuses is a refused save: a SaveError with the host's errno, no temp file left,
// the previous file in place while the new one was not yet renamed over it, and the next save does
// all of it again (the folder's sync too, even when nothing changed since).
TEST_F(PrefStoreTest, ARefusedSyncIsARefusedSave) {
    struct Case {
        const char* name;
        std::string refuseAt;
        int linkRefusal;
        bool renamed;  // the new file was in place when the sync was refused
    };
    const Case cases[] = {
        {"the temp file's sync", "sync prefs.json.tmp", 0, false},
        {"the backup copy's sync", "sync prefs.json.bak.tmp", ENOTSUP, false},
        {"the folder's sync", "sync folder", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        StandInSync sync;
        sync.linkRefusal = c.linkRefusal;
        PrefStore s(dir_, sync);
        s.setInt("money", 1);
        s.save();
        const std::string oldFile = read("prefs.json");
        s.setInt("money", 2);
        const std::string newState = s.dumpJson();

        sync.refuseAt = c.refuseAt;
        try {
            s.save();
            ADD_FAILURE() << "a refused sync was reported as a save";
        } catch (const plat::SaveError& e) {
            EXPECT_EQ(e.code(), EIO);
        }
        EXPECT_TRUE(s.saveFailing());
        EXPECT_EQ(read("prefs.json"), c.renamed ? newState : oldFile);
        EXPECT_EQ(tempFiles(), "");

        sync.refuseAt.clear();
        sync.log.clear();
        s.save();
        EXPECT_FALSE(s.saveFailing());
        EXPECT_NE(std::find(sync.log.begin(), sync.log.end(), "sync folder"), sync.log.end()) << "saved again";
        EXPECT_EQ(PrefStore(dir_).dumpJson(), newState);
    }
}

ino_t inodeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A save of the bytes the main file already holds writes nothing: no step runs, the main file keeps
// its inode, and the backup keeps the state before the last real change. Anything else is written.
TEST_F(PrefStoreTest, ASaveOfTheBytesOnDiskWritesNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> main;  // the main file at the start (the backup is {"money":1})
        std::function<void(PrefStore&)> change;
        bool writes;
    };
    const Case cases[] = {
        {"nothing changed", R"({"money":2})", [](PrefStore&) {}, false},
        {"a value set to what it holds", R"({"money":2})", [](PrefStore& s) { s.setInt("money", 2); }, false},
        {"changed and changed back", R"({"money":2})", [](PrefStore& s) {
             s.setInt("money", 3);
             s.setInt("money", 2);
         }, false},
        {"a real change", R"({"money":2})", [](PrefStore& s) { s.setInt("money", 4); }, true},
        {"the same state in another layout", R"({ "money": 2 })", [](PrefStore&) {}, true},
        {"no main file: the backup's state", std::nullopt, [](PrefStore&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        write("prefs.json.bak", R"({"money":1})");
        if (c.main) write("prefs.json", *c.main);
        const ino_t before = inodeOf(path("prefs.json"));

        PrefStore s(dir_);
        c.change(s);
        const std::string state = s.dumpJson();
        int steps = 0;
        s.setSaveHook([&](Step) { ++steps; });
        s.save();
        EXPECT_FALSE(s.dirty());
        EXPECT_EQ(read("prefs.json"), c.writes ? state : *c.main);
        EXPECT_EQ(steps, c.writes ? 5 : 0);
        if (!c.writes) {
            EXPECT_EQ(inodeOf(path("prefs.json")), before) << "the file was replaced";
            EXPECT_EQ(read("prefs.json.bak"), R"({"money":1})");
        } else if (c.main) {
            EXPECT_EQ(read("prefs.json.bak"), *c.main) << "the state before the change";
        }

        steps = 0;
        s.save();
        EXPECT_EQ(steps, 0) << "a second save of the same state";
    }
}

// A damaged file is never lost: it is kept aside, the backup (if sound) is used, the player is told once.
TEST_F(PrefStoreTest, DamagedFileIsKeptAsideAndTheBackupUsed) {
    const std::string good = R"({"total_money":50})";
    struct Case {
        const char* name;
        std::optional<std::string> main, backup;
        std::string expected;
        bool restored;  // notice: restored from the backup, else started over
        size_t mainAside, backupAside;
    };
    const Case cases[] = {
        {"garbage, good backup", "{not json", good, good, true, 1, 0},
        {"truncated, good backup", R"({"total_money":5)", good, good, true, 1, 0},
        {"empty, good backup", "", good, good, true, 1, 0},
        {"not an object, good backup", "[1,2]", good, good, true, 1, 0},
        {"nested 70 000 levels deep, good backup",
         R"({"total_money":)" + std::string(70000, '[') + std::string(70000, ']') + "}", good, good, true, 1, 0},
        {"bytes after a NUL, good backup", R"({"total_money":7})" + std::string(1, '\0') + "x", good, good, true, 1, 0},
        {"garbage, no backup", "\x01\x02", std::nullopt, "{}", false, 1, 0},
        {"garbage, garbage backup", "{", "nope", "{}", false, 1, 1},
        {"no file, garbage backup", std::nullopt, "nope", "{}", false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (c.main) write("prefs.json", *c.main);
        if (c.backup) write("prefs.json.bak", *c.backup);

        PrefStore s(dir_);
        EXPECT_EQ(s.dumpJson(), c.expected);
        EXPECT_EQ(s.takeNotice(), c.restored ? "存档文件损坏，已从备份恢复。" : "存档文件损坏，已重新开始；损坏的文件已保留。");
        EXPECT_EQ(s.takeNotice(), "");

        const auto mainAside = keptAside("prefs.json");
        const auto backupAside = keptAside("prefs.json.bak");
        ASSERT_EQ(mainAside.size(), c.mainAside);
        ASSERT_EQ(backupAside.size(), c.backupAside);
        if (c.mainAside) {
            EXPECT_EQ(mainAside[0], *c.main);
        }
        if (c.backupAside) {
            EXPECT_EQ(backupAside[0], *c.backup);
        }

        s.save();  // a save from the recovered state is the next good state
        EXPECT_EQ(PrefStore(dir_).dumpJson(), c.expected);
    }
}

// Something at the save's name that is no file to read (a FIFO would block the start, a link to
// /dev/zero would be read until memory runs out) is refused without a byte read: kept aside under its
// own kind (a link stays a link, what it points to is untouched), the backup used, and the player
// told which file and why.
TEST_F(PrefStoreTest, WhatIsNoRegularFileIsKeptAsideUnread) {
    const std::string good = R"({"total_money":50})";
    struct Case {
        const char* name;
        const char* file;  // what is made at that name
        std::function<void(const fs::path&)> make;
        bool backup;                  // a good backup beside it
        std::string expected, why;    // the store after the start; a part of the notice
        fs::file_type keptAs;
    };
    const Case cases[] = {
        {"the save a FIFO", "prefs.json", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, true, good,
         "存档文件 prefs.json 不是普通文件（是命名管道），无法读取，已改名为 prefs.json.bad-", fs::file_type::fifo},
        {"the save a link to /dev/zero", "prefs.json", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false,
         "{}", "不是普通文件（是设备）", fs::file_type::symlink},
        {"the save a loop of links", "prefs.json", [](const fs::path& p) { fs::create_symlink("prefs.json", p); }, true,
         good, "存档文件 prefs.json 是一圈互相指向的链接，无法读取", fs::file_type::symlink},
        {"the save a folder", "prefs.json", [](const fs::path& p) { fs::create_directories(p / "x"); }, true, good,
         "不是普通文件（是文件夹）", fs::file_type::directory},
        {"the save past 16 MiB", "prefs.json", [](const fs::path& p) {
             std::ofstream(p) << "{}";
             fs::resize_file(p, (16u << 20) + 1);
         }, true, good, "存档文件 prefs.json 大于 16 MiB，无法读取", fs::file_type::regular},
        {"the backup a FIFO, no save", "prefs.json.bak", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         false, "{}", "存档文件损坏，已重新开始", fs::file_type::fifo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(path(c.file));
        if (c.backup) write("prefs.json.bak", good);

        PrefStore s(dir_);
        EXPECT_EQ(s.dumpJson(), c.expected);
        const std::string notice = s.takeNotice();
        EXPECT_NE(notice.find(c.why), std::string::npos) << notice;
        EXPECT_NE(notice.find(c.backup ? "已从备份恢复。" : "已重新开始"), std::string::npos) << notice;

        std::vector<fs::path> aside;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind(std::string(c.file) + ".bad-", 0) == 0) aside.push_back(e.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fs::symlink_status(aside[0]).type(), c.keptAs);
        EXPECT_FALSE(fs::exists(fs::symlink_status(path(c.file))));
        EXPECT_TRUE(fs::is_character_file("/dev/zero"));

        s.setInt("total_money", 51);
        s.save();
        EXPECT_EQ(PrefStore(dir_).getInt("total_money", 0), 51);
    }
}

// A save behind a link (kept in a synced folder, on another drive) is read and written where the
// link points, and the link stays; one that points at nothing is told, and the save made there.
TEST_F(PrefStoreTest, ALinkedSaveIsKeptWhereTheLinkPoints) {
    struct Case {
        const char* name;
        std::string linkTo;              // relative to the data folder, or absolute
        std::optional<std::string> there;  // the save at the end of the link
        bool folderThere;                // the target's folder exists
        std::string expected;
        bool told;
    };
    const fs::path elsewhere = dir_.string() + "_elsewhere";
    const Case cases[] = {
        {"a link to a save", (elsewhere / "real.json").string(), R"({"money":4})", true, R"({"money":4})", false},
        {"a relative link through a second link", "second", R"({"money":5})", true, R"({"money":5})", false},
        {"a link to nothing", (elsewhere / "real.json").string(), std::nullopt, true, "{}", true},
        {"a link into a missing folder", (elsewhere / "gone" / "real.json").string(), std::nullopt, false, "{}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::remove_all(elsewhere);
        fs::create_directories(dir_);
        if (c.folderThere) fs::create_directories(elsewhere);
        const fs::path real = elsewhere / "real.json";
        if (c.there) std::ofstream(real) << *c.there;
        fs::create_symlink(c.linkTo, path("prefs.json"));
        if (c.linkTo == "second") fs::create_symlink(real, path("second"));

        PrefStore s(dir_);
        EXPECT_EQ(s.dumpJson(), c.expected);
        const std::string notice = s.takeNotice();
        if (c.told) {
            const std::string target = (c.folderThere ? real : elsewhere / "gone" / "real.json").string();
            EXPECT_EQ(notice, "存档 prefs.json 是一个链接，它所指的 " + target + " 找不到；已重新开始，进度会保存到链接所指之处。");
        } else {
            EXPECT_EQ(notice, "");
        }

        s.setInt("money", 9);
        if (!c.folderThere) {
            EXPECT_THROW(s.save(), plat::SaveError) << "nowhere to save: refused, not made beside the link";
        } else {
            s.save();
            std::ifstream in(real);
            std::stringstream ss;
            ss << in.rdbuf();
            EXPECT_EQ(ss.str(), R"({"money":9})");
            if (c.there) {
                EXPECT_EQ(fs::file_size(real.string() + ".bak"), c.there->size()) << "the backup beside the save";
            }
            EXPECT_EQ(PrefStore(dir_).dumpJson(), R"({"money":9})");
        }
        EXPECT_TRUE(fs::is_symlink(path("prefs.json"))) << "the link is never replaced";
        EXPECT_EQ(fs::read_symlink(path("prefs.json")), c.linkTo);
    }
    fs::remove_all(elsewhere);
}

TEST_F(PrefStoreTest, DamagedFilesKeptAsideNeverOverwriteEachOther) {
    write("prefs.json", "first");
    PrefStore{dir_};
    write("prefs.json", "second");
    PrefStore{dir_};
    auto aside = keptAside("prefs.json");
    std::sort(aside.begin(), aside.end());
    EXPECT_EQ(aside, (std::vector<std::string>{"first", "second"}));
}

TEST_F(PrefStoreTest, MissingFileWithBackupLoadsTheBackupSilently) {
    write("prefs.json.bak", R"({"a":1})");
    PrefStore s(dir_);
    EXPECT_EQ(s.getInt("a", 0), 1);
    EXPECT_EQ(s.takeNotice(), "");
}

TEST_F(PrefStoreTest, ARefusedSaveIsASaveErrorWithItsCauseAndPath) {
    PrefStore s(dir_);
    s.setInt("money", 1);
    fs::remove_all(dir_);
    try {
        s.save();
        FAIL() << "save into a removed folder succeeded";
    } catch (const plat::SaveError& e) {
        EXPECT_EQ(e.code(), ENOENT);
        EXPECT_NE(std::string(e.what()).find(dir_.string()), std::string::npos) << e.what();
    }
    EXPECT_TRUE(s.saveFailing());
    EXPECT_TRUE(s.dirty());
    fs::create_directories(dir_);
    s.save();
    EXPECT_FALSE(s.saveFailing());
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(read("prefs.json"), R"({"money":1})");
}

// A step the system refuses (the hook throws a SaveError, as a full disk would) leaves the previous
// good file in place and no temp file, keeps every change in memory, and the next save writes them.
TEST_F(PrefStoreTest, ARefusedStepKeepsThePreviousFileAndLeavesNoTempFile) {
    const Step steps[] = {Step::TempWritten, Step::TempSynced, Step::BackupMade, Step::Renamed};
    for (int linkRefusal : kLinkModes)
    for (bool firstSave : {false, true}) {
        for (Step step : steps) {
            SCOPED_TRACE(std::string("step ") + stepName(step) + (firstSave ? " first save" : "") + linkMode(linkRefusal));
            fs::remove_all(dir_);
            StandInSync sync;
            sync.linkRefusal = linkRefusal;
            PrefStore s(dir_, sync);
            std::optional<std::string> oldFile;
            if (!firstSave) {
                s.setInt("money", 1);
                s.save();
                oldFile = read("prefs.json");
            }
            s.setInt("money", 2);
            s.setString("EquipManager", "[]");
            const std::string newState = s.dumpJson();
            s.setSaveHook([&](Step at) {
                if (at == step) throw plat::SaveError(ENOSPC, "disk full");
            });
            EXPECT_THROW(s.save(), plat::SaveError);
            EXPECT_TRUE(s.saveFailing());
            EXPECT_EQ(s.dumpJson(), newState) << "memory keeps the changes";
            EXPECT_EQ(tempFiles(), "");
            if (step == Step::Renamed) {
                EXPECT_EQ(read("prefs.json"), newState) << "refused after the new file was in place";
            } else if (oldFile) {
                EXPECT_EQ(read("prefs.json"), *oldFile);
            } else {
                EXPECT_FALSE(fs::exists(path("prefs.json")));
            }
            if (oldFile && step >= Step::BackupMade) {
                EXPECT_EQ(read("prefs.json.bak"), *oldFile);
            }

            s.setSaveHook({});
            s.save();
            EXPECT_FALSE(s.saveFailing());
            EXPECT_EQ(PrefStore(dir_).dumpJson(), newState);
        }
    }
}

TEST_F(PrefStoreTest, ABatchSavesOnceAtTheEndOfTheOutermostScopeWhenSomethingChanged) {
    PrefStore s(dir_);
    s.setInt("a", 1);
    s.save();
    int saves = 0;
    s.setSaveHook([&](Step at) { saves += at == Step::FolderSynced; });

    {
        PrefStore::Batch outer(s);
        s.setInt("a", 2);
        s.save();
        {
            PrefStore::Batch inner(s);
            s.setInt("b", 3);
            s.save();
        }
        EXPECT_TRUE(s.inBatch());
        EXPECT_EQ(saves, 0);
        EXPECT_EQ(read("prefs.json"), R"({"a":1})") << "nothing is written inside the scope";
    }
    EXPECT_FALSE(s.inBatch());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(read("prefs.json"), R"({"a":2,"b":3})");

    struct Case {
        const char* name;
        std::function<void()> scope;
        int saves;  // saves made by the end of the scope
    };
    const Case cases[] = {
        {"the same values written again", [&] {
             PrefStore::Batch b(s);
             s.setInt("a", 2);
             s.save();
         }, 0},
        {"a change without a save asked for", [&] {
             PrefStore::Batch b(s);
             s.setInt("a", 4);
         }, 0},
        {"a change, then an exception leaves the scope", [&] {
             try {
                 PrefStore::Batch b(s);
                 s.setInt("a", 5);
                 s.save();
                 throw std::logic_error("the action was cut short");
             } catch (const std::logic_error&) {
             }
         }, 0},
        {"released: the caller saves", [&] {
             PrefStore::Batch b(s);
             s.setInt("a", 6);
             s.save();
             EXPECT_TRUE(b.release());
             s.save();
         }, 1},
        {"a change saved", [&] {
             PrefStore::Batch b(s);
             s.setInt("a", 7);
             s.save();
         }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        saves = 0;
        c.scope();
        EXPECT_EQ(saves, c.saves);
        EXPECT_FALSE(s.inBatch());
    }
    EXPECT_EQ(read("prefs.json"), R"({"a":7,"b":3})");
}

// The save at the end of a batch is one save: a kill at any of its steps leaves all of the scope's
// changes or none.
TEST_F(PrefStoreTest, AKillDuringABatchsSaveLeavesAllOfItOrNothing) {
    const std::pair<Step, bool> cases[] = {{Step::TempWritten, false}, {Step::TempSynced, false},
                                           {Step::BackupMade, false}, {Step::Renamed, true},
                                           {Step::FolderSynced, true}};
    for (const auto& [step, newState] : cases) {
        SCOPED_TRACE("step " + std::to_string(int(step)));
        fs::remove_all(dir_);
        std::string oldState, wholeState;
        {
            PrefStore s(dir_);
            s.setInt("break_level", 0);
            s.setInt("total_level", 9);
            s.save();
            oldState = s.dumpJson();
            s.setSaveHook([step = step](Step at) {
                if (at == step) throw std::runtime_error("killed");
            });
            auto promotion = [&] {
                PrefStore::Batch b(s);
                s.setInt("break_level", 1);
                s.save();
                s.setInt("total_level", 0);
                s.save();
                wholeState = s.dumpJson();
            };
            EXPECT_THROW(promotion(), std::runtime_error);
        }
        EXPECT_EQ(PrefStore(dir_).dumpJson(), newState ? wholeState : oldState);
    }
}

// An import replaces the whole store and never loses the one before: that is kept in a file of its
// own, which the next saves leave alone, and two imports keep two files.
TEST_F(PrefStoreTest, ReplaceAllKeepsTheStateBeforeInAFileNoSaveTouches) {
    PrefStore s(dir_);
    EXPECT_EQ(s.replaceAll(nlohmann::ordered_json::parse(R"({"a":1})")), fs::path()) << "nothing to keep";
    s.setInt("money", 5);
    s.save();
    const std::string before = s.dumpJson();

    const fs::path kept = s.replaceAll(nlohmann::ordered_json::parse(R"({"total_money":30,"EquipManager":"x"})"));
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.parent_path(), dir_);
    EXPECT_EQ(kept.filename().string().rfind("prefs.json.before-import-", 0), 0u) << kept;
    EXPECT_EQ(read(kept.filename().string()), before);
    EXPECT_EQ(s.dumpJson(), R"({"total_money":30,"EquipManager":"x"})");
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(PrefStore(dir_).dumpJson(), s.dumpJson());

    s.setInt("total_money", 31);
    s.save();
    s.save();
    EXPECT_EQ(read(kept.filename().string()), before);
    const fs::path second = s.replaceAll(nlohmann::ordered_json::object());
    EXPECT_NE(second, kept);
    EXPECT_EQ(read(second.filename().string()), R"({"total_money":31,"EquipManager":"x"})");
    EXPECT_EQ(read(kept.filename().string()), before);

    EXPECT_THROW(s.replaceAll(nlohmann::ordered_json::array()), std::invalid_argument);
    EXPECT_EQ(PrefStore(dir_).dumpJson(), "{}");
}

TEST_F(PrefStoreTest, AtomicWriteFileReplacesTheWholeFile) {
    fs::create_directories(dir_);
    write("text.json", "an older and longer text");
    plat::atomicWriteFile(path("text.json"), "新");
    EXPECT_EQ(read("text.json"), "新");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    // A link is written through, and stays a link.
    fs::create_symlink("text.json", path("link.json"));
    plat::atomicWriteFile(path("link.json"), "旧");
    EXPECT_TRUE(fs::is_symlink(path("link.json")));
    EXPECT_EQ(read("text.json"), "旧");
}

// The old file holds its old bytes until the new one is renamed over it, and a step that is refused
// leaves the old file as it was and no temp file behind: an export and window.json are replaced in
// one step or not at all.
TEST_F(PrefStoreTest, AtomicWriteFileNeverWritesTheTargetInPlace) {
    const std::string old = "the file as it was";
    for (const char* refused : {"", "sync text.json", "sync folder"}) {
        SCOPED_TRACE(std::string("refused: ") + refused);
        fs::remove_all(dir_);
        write("text.json", old);
        std::string atSync;  // the target while the new bytes are synced
        struct Watch : StandInSync {
            std::function<void()> onSync;
            int syncFile(int fd, const fs::path& p) override {
                onSync();
                return StandInSync::syncFile(fd, p);
            }
        } watch;
        watch.refuseAt = refused;
        watch.onSync = [&] { atSync = read("text.json"); };
        bool threw = false;
        try {
            plat::atomicWriteFile(path("text.json"), "新的内容", watch);
        } catch (const plat::SaveError& e) {
            threw = true;
            EXPECT_EQ(e.code(), EIO);
        }
        EXPECT_EQ(atSync, old) << "the new bytes are synced in a file of their own";
        EXPECT_EQ(threw, *refused != '\0');
        // A refused folder sync comes after the rename: the new file is in place, only not durable.
        EXPECT_EQ(read("text.json"), std::string(refused) == "sync text.json" ? old : "新的内容");
        EXPECT_EQ(tempFiles(), "");
    }
}

// The reader's limit and the writer's are one: a file of exactly kMaxReadBytes is read, one byte more
// is not; a save of exactly that many bytes is written, one byte more is refused (EFBIG, the player
// told, everything kept in memory, the old file untouched), so the game never writes what it would
// refuse to read at the next start.
TEST_F(PrefStoreTest, TheGameWritesOnlyWhatItReadsBack) {
    constexpr size_t limit = plat::kMaxReadBytes;
    fs::create_directories(dir_);
    for (const auto& [size, read] : {std::pair{limit, true}, std::pair{limit + 1, false}}) {
        SCOPED_TRACE(size);
        std::ofstream(path("big"), std::ios::binary) << std::string(size, 'x');
        const plat::FileRead r = plat::readWholeFile(path("big"));
        EXPECT_EQ(r.result, read ? plat::FileRead::Result::Read : plat::FileRead::Result::TooLarge);
        EXPECT_EQ(r.text.size(), read ? size : 0);
    }
    fs::remove(path("big"));

    PrefStore s(dir_);
    // {"k":"…"} is the text and 8 bytes around it.
    s.setString("k", std::string(limit - 8, 'x'));
    ASSERT_EQ(s.dumpJson().size(), limit);
    s.save();
    EXPECT_EQ(fs::file_size(path("prefs.json")), limit);
    EXPECT_EQ(PrefStore(dir_).getString("k", "").size(), limit - 8) << "read back at the next start";

    s.setString("k", std::string(limit - 7, 'x'));
    try {
        s.save();
        ADD_FAILURE() << "a save past the limit was written";
    } catch (const plat::SaveError& e) {
        EXPECT_EQ(e.code(), EFBIG);
    }
    EXPECT_TRUE(s.saveFailing());
    EXPECT_EQ(s.getString("k", "").size(), limit - 7) << "kept in memory";
    EXPECT_EQ(fs::file_size(path("prefs.json")), limit) << "the last good save untouched";
    EXPECT_EQ(tempFiles(), "");
}

// Two writers of one file (two stores on one folder here; two programs whose saves link to one file
// in life) each write a temp file of their own: one's save in the middle of the other's neither
// fails nor leaves a file that does not parse. Leftovers of a writer that is gone are removed when a
// store is opened; a live writer's are not.
TEST_F(PrefStoreTest, TempNamesNeverCollide) {
    PrefStore a(dir_), b(dir_);
    a.setInt("a", 1);
    b.setInt("b", 2);
    bool nested = false;
    a.setSaveHook([&](Step at) {
        if (at != Step::TempWritten || nested) return;
        nested = true;
        b.save();  // the other writer's whole save, while this one's temp file is written
        EXPECT_EQ(PrefStore(dir_).dumpJson(), R"({"b":2})");
        EXPECT_NE(tempFiles(), "") << "the first writer's temp file is not taken for a leftover";
    });
    EXPECT_NO_THROW(a.save());
    EXPECT_TRUE(nested);
    EXPECT_EQ(PrefStore(dir_).dumpJson(), R"({"a":1})") << "the last rename wins, whole";
    EXPECT_EQ(tempFiles(), "");

    // Pids that no process holds (above the kernel's pid limit), pid 1 (alive), an older version's name.
    write("prefs.json.tmp-99999999-3", "{");
    write("prefs.json.bak.tmp-99999999-4", "{");
    write("prefs.json.tmp", "{");
    write("prefs.json.tmp-1-0", "{");
    PrefStore c(dir_);
    EXPECT_EQ(tempFiles(), "prefs.json.tmp-1-0\n");
}

// One game per data folder: while one holds the folder, a second claim is refused at once (without
// waiting); the holder's end, a kill included, frees it.
TEST_F(PrefStoreTest, OneGameHoldsTheDataFolderUntilItEnds) {
    using State = plat::FolderLock::State;
    {
        plat::FolderLock first(dir_);
        EXPECT_EQ(first.state(), State::Held) << "the folder is made when missing";
        EXPECT_EQ(plat::FolderLock(dir_).state(), State::InUse);
    }
    EXPECT_EQ(plat::FolderLock(dir_).state(), State::Held) << "released with its holder";

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        plat::FolderLock held(dir_);
        const char c = held.state() == State::Held ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        ::pause();  // killed here, holding the folder
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_EQ(plat::FolderLock(dir_).state(), State::InUse) << "another process holds it";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(plat::FolderLock(dir_).state(), State::Held) << "a killed game leaves no lock behind";
    ::close(ready[0]);
    ::close(ready[1]);
}

// A read-only save (or a link to one) is the player's to keep as it is: a save over it is refused as
// any refused save (EACCES, everything kept in memory), and the file stays, read-only, as it was.
TEST_F(PrefStoreTest, AReadOnlySaveIsNeverReplaced) {
    const fs::path elsewhere = dir_.string() + "_elsewhere";
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a link to a read-only file" : "a read-only file");
        fs::remove_all(dir_);
        fs::remove_all(elsewhere);
        fs::create_directories(elsewhere);
        const fs::path file = linked ? elsewhere / "real.json" : path("prefs.json");
        fs::create_directories(dir_);
        std::ofstream(file) << R"({"money":5})";
        if (linked) fs::create_symlink(file, path("prefs.json"));
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

        PrefStore s(dir_);
        EXPECT_EQ(s.getInt("money", 0), 5) << "read as usual";
        s.setInt("money", 6);
        try {
            s.save();
            ADD_FAILURE() << "a read-only save was replaced";
        } catch (const plat::SaveError& e) {
            EXPECT_EQ(e.code(), EACCES);
        }
        EXPECT_TRUE(s.saveFailing());
        EXPECT_EQ(s.getInt("money", 0), 6);
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(ss.str(), R"({"money":5})");
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        EXPECT_EQ(linked, fs::is_symlink(path("prefs.json")));
        EXPECT_EQ(tempFiles(), "");
        fs::permissions(file, fs::perms::owner_write, std::filesystem::perm_options::add);
    }
    fs::remove_all(elsewhere);
}

// A link that points at nothing starts from the backup where it points, else from the backup beside
// the link (the save as it was before it was linked away), as for any missing save, and says so.
TEST_F(PrefStoreTest, ADanglingLinkStartsFromTheBackupBesideIt) {
    const fs::path elsewhere = dir_.string() + "_elsewhere";
    struct Case {
        const char* name;
        std::optional<std::string> there, beside;
        std::string expected;
    };
    const Case cases[] = {
        {"the backup beside the link", std::nullopt, R"({"money":3})", R"({"money":3})"},
        {"the backup where it points comes first", R"({"money":4})", R"({"money":3})", R"({"money":4})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::remove_all(elsewhere);
        fs::create_directories(elsewhere);
        fs::create_directories(dir_);
        const fs::path real = elsewhere / "real.json";
        fs::create_symlink(real, path("prefs.json"));
        if (c.there) std::ofstream(real.string() + ".bak") << *c.there;
        if (c.beside) write("prefs.json.bak", *c.beside);
        PrefStore s(dir_);
        EXPECT_EQ(s.dumpJson(), c.expected);
        EXPECT_EQ(s.takeNotice(), "存档 prefs.json 是一个链接，它所指的 " + real.string() +
                                      " 找不到；已从备份恢复，进度会保存到链接所指之处。");
    }
    fs::remove_all(elsewhere);
}

// Keys given twice (a hand-edited file) are read with their last value, at the first one's place,
// and the player is told once, naming them.
TEST_F(PrefStoreTest, KeysGivenTwiceAreReadWithTheirLastValueAndTold) {
    write("prefs.json", R"({"a":1,"b":"x","a":2,"c":5,"b":"y","a":3})");
    PrefStore s(dir_);
    EXPECT_EQ(s.dumpJson(), R"({"a":3,"b":"y","c":5})");
    EXPECT_EQ(s.takeNotice(), "存档中有 2 个键出现了不止一次（a、b），已按每个键最后的值读取。");
    EXPECT_EQ(s.takeNotice(), "") << "told once";

    write("prefs.json", R"({"a":1,"b":{"a":1,"a":2},"c":"{\"a\":1,\"a\":2}"})");
    EXPECT_EQ(PrefStore(dir_).takeNotice(), "") << "only the store's own keys count";
}

// The reader's one scan finds the nesting, NUL bytes and the outermost object's members without
// building anything, and is not fooled by brackets, colons or quotes inside texts and comments.
TEST(JsonRead, OneScanFindsTheNestingAndNulBytesOutsideTextsAndComments) {
    using plat::JsonFault;
    const std::string deep(70, '[');
    struct Case {
        const char* name;
        std::string text;
        bool comments;
        JsonFault fault;
        std::vector<std::string> repeated;
    };
    const Case cases[] = {
        {"brackets in a text", R"({"a":")" + deep + R"("})", false, JsonFault::None, {}},
        {"escaped quotes and a backslash at a text's end", R"({"a":"\"[[\\","b":"\\"})", false, JsonFault::None, {}},
        {"brackets in comments", "{\"a\":1 // " + deep + "\n /* " + deep + " */}", true, JsonFault::None, {}},
        {"64 levels", std::string(64, '[') + std::string(64, ']'), false, JsonFault::None, {}},
        {"65 levels", std::string(65, '[') + std::string(65, ']'), false, JsonFault::TooDeep, {}},
        {"a NUL after a deep part", deep + std::string(1, '\0'), false, JsonFault::NulByte, {}},
        {"a NUL in a comment", "{\"a\":1 // x" + std::string(1, '\0') + "\n}", true, JsonFault::NulByte, {}},
        {"colons in texts and nested objects", R"({"a:b":"c:d","e":{"f":1,"f":2}})", false, JsonFault::None, {}},
        {"a key three times and another twice", R"({"k":1,"j":1,"k":2,"j":2,"k":3})", false, JsonFault::None, {"k", "j"}},
        {"cut short", R"({"a":[1,2)", false, JsonFault::Syntax, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::JsonProblem problem;
        const auto j = plat::parseJson<nlohmann::ordered_json>(c.text, problem, c.comments);
        EXPECT_EQ(problem.fault, c.fault) << problem.message();
        EXPECT_EQ(problem.repeatedKeys, c.repeated);
        EXPECT_EQ(j.is_discarded(), c.fault != JsonFault::None);
    }
}
