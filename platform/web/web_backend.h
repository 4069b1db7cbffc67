#pragma once
// The web backend: the game in a page, on the browser's own interfaces. The picture goes
// to a canvas, scaled by the largest whole number that fits the page on black; keys come
// from the page's key events in the classic codes; the speaker is a square wave of Web
// Audio; the files live in the browser's IndexedDB. The game's blocking waits give the
// page back to the browser (Asyncify) until they end.

#include <cstdint>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/graphics/framebuffer.h"
#include "platform/backend/pacer.h"

namespace vexel::platform {

// How long the passes of Delay(1) took, for the browser benchmark: the time between the
// ends of consecutive passes, summed; and the most the browser ever woke the page later
// than asked.
struct PassFigures {
    double passes = 0, micros = 0, latestWakeMicros = 0;
};
extern PassFigures passFigures;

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

private:
    void present(std::uint64_t now);
    void showBand(int top, int bottom, int left, int right);
    std::uint64_t shownGenerationNow() const;
    bool screenChanged() const;
    void releaseKeys(std::uint64_t upTo);
    void notePass(std::uint64_t deadline, std::uint64_t now);

    std::vector<std::uint8_t> rgba_;  // 640 x 480, as the canvas takes it
    std::vector<std::uint32_t> picture_;
    Framebuffer::Changes changes_{};
    std::uint64_t lastPresent_ = 0, lastWake_ = 0, currentDeadline_ = 0, lastPassEnd_ = 0;
    std::uint64_t shownGeneration_ = ~0ULL, passGeneration_ = 0;
    WakePlanner planner_;
    bool shownGraphics_ = false;
    bool toneSounding_ = false;
};

}  // namespace vexel::platform
