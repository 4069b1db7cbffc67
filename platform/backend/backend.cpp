/*
 * Tracks the backend in use through a pointer it does not own, and turns the way a program ends
 * into an exit code.
 */
#include "platform/backend/backend.h"

#include <cstdio>

#include "platform/crt/deadline_clock.h"

namespace vexel::platform {

namespace {
constinit Backend* activeBackend = nullptr;
}

Backend& backend() {
    if (!activeBackend) throw std::logic_error("no platform backend is installed");
    return *activeBackend;
}

void useBackend(Backend* active) {
    activeBackend = active;
    // The clock's settings are read from the backend, so detaching with nullptr leaves the
    // deadline clock as it was.
    if (active != nullptr) deadlineClock.startAgainFor(active->clockSpeed(), active->burstMicros());
}

int runProgram(const std::function<void()>& program) {
    try {
        program();
    } catch (const ProgramClosed&) {
        // The player closed the window: end at once, as at the program's own end.
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vexel: unexpected error, the program ends: %s\n", error.what());
        return 1;
    } catch (...) {
        std::fprintf(stderr, "vexel: unexpected error, the program ends\n");
        return 1;
    }
    return 0;
}

}  // namespace vexel::platform
