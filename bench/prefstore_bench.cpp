// Durable save of a realistic player store beside a bare atomic replace of the same bytes.
// The two are interleaved (alternating which goes first) in one run so that disk and cache noise
// falls on both alike; only the ratio of the medians means anything.
#include "platform/PrefStore.h"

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

}  // namespace

int main(int argc, char** argv) {
    // An argument that is not a number reads as 0 and is raised to 1, so the medians have at least
    // one sample.
    const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const fs::path root = fs::temp_directory_path() / ("quen_prefbench_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path storeDir = root / "store", bareDir = root / "bare";
    fs::create_directories(bareDir);

    // The inner block destroys the store before its folder is removed below.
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
        // Rounds -10 to -1 are the warm-up: they do the full work but are not recorded.
        for (int i = -warmup; i < iterations; ++i) {
            // A new amount each round means every save has changed content to write.
            store.setInt("total_money", 1000 + i);
            std::string bytes;
            // Serialized before either contender runs, so both write the same state. Its time is
            // kept apart and is not added to the bare replace.
            const double d = timed([&] { bytes = store.dumpJson(); });
            double s, b;
            // Odd negative rounds give -1 here, not 1, so testing for 0 keeps the turns
            // alternating through the warm-up too.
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
    fs::remove_all(root);

    const double ms = median(saveUs), mb = median(bareUs), ratio = ms / mb;
    std::printf("durable save (PrefStore::save)  median %9.1f us\n", ms);
    std::printf("bare atomic replace             median %9.1f us\n", mb);
    std::printf("serializing the store alone     median %9.1f us\n", median(dumpUs));
    std::printf("ratio save / bare               %9.3f\n", ratio);
    std::printf("goal: ratio <= 1.2  -> %s\n", ratio <= 1.2 ? "met" : "MISSED");
    return 0;
}
