#include "platform/sdl/sdl_backend.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>

namespace vexel::platform {

namespace {

// A frame of the display: its refresh where SDL knows it.
std::uint64_t displayFrameMicros() {
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) return 1'000'000 / mode.refresh_rate;
    return Pacer::frameMicros;
}

}  // namespace

SdlBackend::SdlBackend(WindowSettings& settings, const WindowEnvironment& environment)
    : settings_(settings),
      environment_(environment),
      library_(environment_),
      picture_(screenWidth * screenHeight, 0xFF000000u),
      pacer_(displayFrameMicros(), Pacer::pacedSleepMicros) {
    tone_.setVolume(static_cast<float>(settings_.volume) / 100.0f);
    openWindow();
    if (environment_.stats) stats_ = std::make_unique<RunStats>();
}

std::uint64_t SdlBackend::realMicros() const {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count());
}

std::uint64_t SdlBackend::nowMicros() { return realMicros() - heldMicros_; }

void SdlBackend::startTone(unsigned hertz) {
    pacer_.toneChanged();
    tone_.start(hertz);
    audio_.toneStarted();
}

// The device keeps running a little after the tone stops, for the fade-out.
void SdlBackend::stopTone() {
    pacer_.toneStopped();
    tone_.stop();
    audio_.toneStopped(nowMicros());
}

void SdlBackend::printStats(const std::string& gameFigures) {
    if (stats_) stats_->print(stderr, nowMicros(), heldMicros_, gameFigures);
}

// The time of day of the pass being run: a pass that runs late, in a burst, reads the
// time at which it was due, so the passes counted in a second of the clock stay exact.
TimeOfDay SdlBackend::timeOfDay() {
    const std::uint64_t now = nowMicros();
    const auto lag = std::chrono::microseconds(now - pacer_.dueTime(now));
    const auto time = std::chrono::system_clock::now() - lag;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    const std::tm local = localTime(seconds);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
    return {static_cast<std::uint16_t>(local.tm_hour), static_cast<std::uint16_t>(local.tm_min),
            static_cast<std::uint16_t>(local.tm_sec), static_cast<std::uint16_t>(millis / 10)};
}

std::uint64_t SdlBackend::randomSeed() {
    std::random_device entropy;
    return (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy() ^
           static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace vexel::platform
