#pragma once
// Every target reads whole files of the game (a save, a template, a table can be hundreds of KB), so
// libFuzzer's own limit of 4 096 bytes per input would never reach what only a large file holds (a
// value nested thousands of levels deep, a roster of thousands of interns). QUEN_FUZZ_INPUT_LIMIT
// gives the target a larger -max_len unless the command line names one.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quen_fuzz {

inline void addMaxLen(int* argc, char*** argv, size_t bytes) {
    for (int i = 1; i < *argc; ++i)
        if (std::string_view((*argv)[i]).starts_with("-max_len=")) return;
    static std::string flag;
    static std::vector<char*> args;
    flag = "-max_len=" + std::to_string(bytes);
    args.assign(*argv, *argv + *argc);
    args.push_back(flag.data());
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
}

}  // namespace quen_fuzz

#define QUEN_FUZZ_INPUT_LIMIT(bytes)                                   \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {     \
        quen_fuzz::addMaxLen(argc, argv, bytes);                       \
        return 0;                                                      \
    }
