/*
 * Runs small programs through runProgram, one for each way a program can end, and compares the
 * returned exit code and the exact text left on stderr.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "platform/backend/backend.h"

namespace vexel::testing {
namespace {

TEST(RunProgram, AnUnexpectedErrorEndsWithOneLineAndCodeOne) {
    const struct {
        const char* name;
        // A plain function pointer, so the lambdas in the table can capture nothing.
        void (*program)();
        int exitCode;
        const char* said;
    } cases[] = {
        {"the program's end", [] {}, 0, ""},
        {"the window closed", [] { throw platform::ProgramClosed{}; }, 0, ""},
        {"memory ran out", [] { throw std::bad_alloc{}; }, 1, "vexel: unexpected error, the program ends: std::bad_alloc\n"},
        {"a failure of another kind", [] { throw 42; }, 1, "vexel: unexpected error, the program ends\n"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(platform::runProgram(c.program), c.exitCode) << c.name;
        // Fetching the text also ends the capture, so the next case starts with an empty one.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said) << c.name;
    }
}

}  // namespace
}  // namespace vexel::testing
