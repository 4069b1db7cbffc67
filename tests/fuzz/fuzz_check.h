#pragma once
// What every fuzz target shares: a promise that must hold after each input. A broken
// promise stops the fuzzer with the input that broke it.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#define FUZZ_CHECK(condition)                                                          \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "broken promise: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                              \
        }                                                                              \
    } while (0)

// Targets that read files work in a scratch folder of their own.
inline void enterScratchFolder() {
    const auto folder = std::filesystem::temp_directory_path() / ("vexel-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
}
