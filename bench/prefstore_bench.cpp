// Durable save of a realistic player store beside a bare atomic replace of the same bytes; then the
// save reader (opening a store from its file, and the reader of a collection text) beside the JSON
// library's plain parse of the same bytes, at 1 KB, 1 MB and just under the 16 MiB read limit.
// Each pair is interleaved (alternating which goes first) in one run so that disk and cache noise
// falls on both alike; only the ratio of the medians means anything.
#include "platform/PrefStore.h"
#include "platform/FileRead.h"
#include "platform/JsonRead.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The baseline: write a temp file, fsync it, rename it over the target, fsync the folder.
void bareReplace(const fs::path& folder, const std::string& bytes) {
    // The temp file sits in the target's own folder, so the rename stays within one filesystem and
    // can swap the file in atomically.
    const fs::path temp = folder / "bare.json.tmp", target = folder / "bare.json";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The order matters: the bytes reach the disk before the rename gives them the final name, so
    // a crash cannot leave that name on half-written data. The first step that fails ends the
    // chain and throws, and a short write counts as a failure.
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::fsync(fd) != 0 ||
        ::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0)
        throw std::runtime_error(std::string("bare replace failed: ") + std::strerror(errno));
    // The rename changes the folder's entry, not the file, so it takes a sync of the folder itself
    // to make the new name durable.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) throw std::runtime_error("bare folder fsync failed");
    ::close(dir);
}

// A collection text of about `size` bytes, shaped like the game's saved lists (quotes to escape).
std::string collectionText(const char* field, size_t size) {
    std::string t = "[";
    // The size is tested before each record is added, so the text ends at or a little past `size`
    // and no record is cut short.
    for (int i = 0; t.size() < size; ++i) {
        if (i) t += ",";
        t += "{\"" + std::string(field) + "\":" + std::to_string(i % 9) + ",\"level\":" + std::to_string(i * 7) +
             ",\"value_list\":[12.5,3,0,41.2,7],\"name\":\"实习生" + std::to_string(i) + "\"}";
    }
    return t + "]";
}

void fill(plat::PrefStore& s) {
    const char* keys[] = {"total_money", "total_haoshi",  "total_level",     "total_power",      "break_level",
                          "luzi_level",  "total_exp",     "is_sound",        "big_gk_index",     "small_gk_index",
                          "yao_lan_count", "qiyu_place_open", "chou_count",  "speed_open",       "hun_level",
                          "hun_damage",  "hun_free_battle", "battle_speed",  "task_index",       "task_level",
                          "task_complete", "wuhun_star_lv", "wuhun_battle_count", "total_yulu",  "day_time",
                          "has_agree"};
    int v = 1;
    // Each key gets its own multiple of 137: 137, 274, 411 and so on, which gives numbers of three
    // and four digits.
    for (const char* k : keys) s.setInt(k, v++ * 137);
    for (int i = 0; i < 16; ++i) s.setInt("wuhun_value" + std::to_string(i), i * 3);
    s.setString("EquipManager", collectionText("quality", 2000));
    s.setString("YaoManager", collectionText("yao_id", 2000));
    s.setString("PartnerManager", collectionText("partner", 2000));
}

// Sorts its own copy, so the caller's samples keep their order. With four samples it averages the
// second and third. The list must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A store file of at most `size` bytes (and not much less): the game's int keys and one long
// collection text, whose quotes the file escapes.
std::string storeFileOf(size_t size) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (int i = 0; i < 30; ++i) j["key" + std::to_string(i)] = i * 137;
    size_t text = size / 2;
    for (;;) {
        j["YaoManager"] = collectionText("yao_id", text);
        const std::string file = j.dump();
        if (file.size() <= size) return file + std::string(size - file.size(), ' ');
        text -= (file.size() - size) / 2 + 1;
    }
}

// A collection text of about `size` bytes of empty records: the shape that made the library's
// callback parser re-scan its list after every record.
std::string emptyRecordsOf(size_t size) {
    std::string t = "[{}";
    while (t.size() + 4 < size) t += ",{}";
    return t + "]";
}

// Runs `reader` and `plain` `n` times each, interleaved; prints MB/s of both and their ratio.
template <class A, class B>
double readRow(const char* what, size_t bytes, int n, A&& reader, B&& plain) {
    std::vector<double> r, p;
    for (int i = -1; i < n; ++i) {
        double a, b;
        auto timed = [](auto&& f) {
            const auto t0 = Clock::now();
            f();
            return std::chrono::duration<double>(Clock::now() - t0).count();
        };
        if (i % 2 == 0) {
            a = timed(reader);
            b = timed(plain);
        } else {
            b = timed(plain);
            a = timed(reader);
        }
        if (i >= 0) r.push_back(a), p.push_back(b);
    }
    const double mr = median(r), mp = median(p), mbytes = double(bytes) / 1e6;
    std::printf("%-26s %9zu bytes  reader %8.1f MB/s  plain parse %8.1f MB/s  ratio %6.3f\n", what, bytes,
                mbytes / mr, mbytes / mp, mr / mp);
    return mr / mp;
}

// The save reader at three sizes; returns the worst ratio to the plain parse.
double readRows(const fs::path& root) {
    struct Size {
        const char* name;
        size_t bytes;
        int n;
    };
    const Size sizes[] = {{"1 KB", 1 << 10, 2001}, {"1 MB", 1 << 20, 41}, {"16 MB", plat::kMaxReadBytes - 64, 7}};
    double worst = 0;
    for (const Size& z : sizes) {
        const std::string file = storeFileOf(z.bytes);
        const fs::path folder = root / ("read_" + std::to_string(z.bytes));
        fs::create_directories(folder);
        plat::atomicWriteFile(folder / "prefs.json", file);
        size_t keys = 0;
        // The reader's own work on the bytes: the one scan for nesting and NUL bytes, the parse, the
        // check for keys given twice.
        worst = std::max(worst, readRow((std::string("store file, ") + z.name).c_str(), file.size(), z.n,
            [&] {
                plat::JsonProblem problem;
                keys += plat::parseJson<nlohmann::ordered_json>(file, problem).size();
            },
            [&] { keys += nlohmann::ordered_json::parse(file).size(); }));
        // Opening a store from that file, for the record: the file's read and the folder's checks
        // (links, leftovers) are a fixed cost that weighs on the smallest file only.
        readRow((std::string("  opening the store, ") + z.name).c_str(), file.size(), z.n,
            [&] { keys += plat::PrefStore(folder).data().size(); },
            [&] { keys += nlohmann::ordered_json::parse(file).size(); });
        const std::string records = emptyRecordsOf(z.bytes);
        worst = std::max(worst, readRow((std::string("empty records, ") + z.name).c_str(), records.size(), z.n,
            [&] {
                plat::JsonProblem problem;
                keys += plat::parseJson<nlohmann::ordered_json>(records, problem).size();
            },
            [&] { keys += nlohmann::ordered_json::parse(records).size(); }));
        if (keys == 0) std::printf("(nothing read)\n");
    }
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const fs::path root = fs::temp_directory_path() / ("quen_prefbench_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path storeDir = root / "store", bareDir = root / "bare";
    fs::create_directories(bareDir);

    std::vector<double> saveUs, bareUs, dumpUs;
    {
        plat::PrefStore store(storeDir);
        fill(store);
        auto timed = [](auto&& f) {
            const auto t0 = Clock::now();
            f();
            return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        };
        const int warmup = 10;
        for (int i = -warmup; i < iterations; ++i) {
            store.setInt("total_money", 1000 + i);
            std::string bytes;
            const double d = timed([&] { bytes = store.dumpJson(); });
            double s, b;
            if (i % 2 == 0) {
                s = timed([&] { store.save(); });
                b = timed([&] { bareReplace(bareDir, bytes); });
            } else {
                b = timed([&] { bareReplace(bareDir, bytes); });
                s = timed([&] { store.save(); });
            }
            if (i >= 0) {
                saveUs.push_back(s);
                bareUs.push_back(b);
                dumpUs.push_back(d);
            }
        }
        std::printf("store: %zu bytes, %d iterations each, interleaved\n", store.dumpJson().size(), iterations);
    }

    const double ms = median(saveUs), mb = median(bareUs), ratio = ms / mb;
    std::printf("durable save (PrefStore::save)  median %9.1f us\n", ms);
    std::printf("bare atomic replace             median %9.1f us\n", mb);
    std::printf("serializing the store alone     median %9.1f us\n", median(dumpUs));
    std::printf("ratio save / bare               %9.3f\n", ratio);
    std::printf("goal: ratio <= 1.2  -> %s\n", ratio <= 1.2 ? "met" : "MISSED");

    std::printf("\nthe save reader beside the JSON library's plain parse of the same bytes\n");
    const double worst = readRows(root);
    fs::remove_all(root);
    std::printf("worst ratio of the reader's work to the plain parse %6.3f\n", worst);
    std::printf("goal: ratio <= 1.5  -> %s\n", worst <= 1.5 ? "met" : "MISSED");
    return 0;
}
