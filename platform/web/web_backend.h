#pragma once
// The web backend: the game in a page, on the browser's own interfaces. The picture goes
// to a canvas, scaled by the largest whole number that fits the page on black; keys come
// from the page's key events in the classic codes; the speaker is a square wave of Web
// Audio. The game's blocking waits give the page back to the browser (Asyncify) until
// they end. The files are WebFiles' (files/access/web_files.h). The page may end a run,
// as closing a window does (ProgramClosed), to play a replay.

#include <cstdint>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/graphics/framebuffer.h"
#include "platform/backend/pacer.h"

namespace vexel::platform {

class WebBackend final : public Backend {
public:
    WebBackend();

    std::uint64_t nowMicros() override;
    void sleepUntil(std::uint64_t deadlineMicros) override;
    void pollEvents() override;
    void waitForKey() override;
    void startTone(unsigned hertz) override;
    void stopTone() override;
    TimeOfDay timeOfDay() override;
    std::uint64_t randomSeed() override;
    // The passes run in bursts as long as the page sleeps while nothing is to be shown.
    std::uint64_t burstMicros() const override { return Pacer::quietMicros; }
    // How the passes went, for the browser benchmark.
    const PassFigures& passFigures() const { return pacer_.figures(); }

private:
    void present(std::uint64_t now);
    void showBand(int top, int bottom, int left, int right);
    void releaseKeys(std::uint64_t upTo);
    void sleepFor(double millis, bool wakeOnKey);
    void endIfAsked();

    std::vector<std::uint8_t> rgba_;  // 640 x 480, as the canvas takes it
    std::vector<std::uint32_t> picture_;
    Framebuffer::Changes changes_{};
    Pacer pacer_;
    std::uint64_t lastDeadline_ = 0;  // of the pass before, to tell how far apart the passes come
};

}  // namespace vexel::platform
