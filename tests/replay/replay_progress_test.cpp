#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "replay/check_progress.h"

namespace vexel::testing {
namespace {

using replay::CheckProgress;
using namespace std::chrono_literals;

CheckProgress::Clock::time_point fakeNow;
CheckProgress::Clock::time_point readFakeClock() { return fakeNow; }

// What a check's progress wrote: `looks` times the clock was read (each after as many
// updates as the progress lets pass), `step` apart in time and in passes, of 1000 passes.
std::string written(bool terminal, int looks, std::chrono::milliseconds step, std::uint64_t passesEach) {
    std::FILE* out = std::tmpfile();
    fakeNow = {};
    {
        CheckProgress progress(out, 1000, terminal, &readFakeClock);
        std::uint64_t done = 0;
        for (int look = 0; look < looks; ++look) {
            fakeNow += step;
            done += passesEach;
            for (int call = 0; call < 4096; ++call) progress.update(done);
        }
    }
    std::string text(4096, '\0');
    std::rewind(out);
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    return text;
}

TEST(CheckProgress, ALongCheckOnATerminalSaysPassesAndTimeLeftThenClearsItsLine) {
    const std::string blank = "\r" + std::string(79, ' ') + "\r";
    const struct {
        const char* what;
        bool terminal;
        int looks;
        std::chrono::milliseconds step;
        std::string says;
    } cases[] = {
        {"a check of a second or less", true, 2, 500ms, ""},
        {"no terminal", false, 4, 1s, ""},
        {"four seconds, half of it done", true, 4, 1s, "\rvexel: checking: pass 500 of 1000, about 4 s left"},
    };
    for (const auto& c : cases) {
        const std::string text = written(c.terminal, c.looks, c.step, 125);
        if (c.says.empty()) {
            EXPECT_EQ(text, "") << c.what;
            continue;
        }
        // The last line shown, padded to the line's width, then the line cleared.
        std::string last = c.says;
        last.resize(80, ' ');
        ASSERT_GE(text.size(), last.size() + blank.size()) << c.what << ": " << text;
        EXPECT_EQ(text.substr(text.size() - last.size() - blank.size()), last + blank) << c.what << ": " << text;
        EXPECT_EQ(text.find("pass 125 of"), std::string::npos) << c.what << ": nothing in the first second: " << text;
    }
}

}  // namespace
}  // namespace vexel::testing
