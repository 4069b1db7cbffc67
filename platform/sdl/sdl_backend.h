#pragma once
// The desktop backend: a resizable window that shows the graphics page or the text
// screen, keyboard input in the classic codes, and the speaker through the sound card.

#include <SDL.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/run_stats.h"
#include "platform/tone_generator.h"

namespace vexel::platform {

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

// SDL itself, initialised for video, for as long as the backend lives.
class SdlLibrary {
public:
    SdlLibrary();
    ~SdlLibrary() { SDL_Quit(); }
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;
};

// The sound card, if there is one; without one the game is silent and nothing else.
// While the speaker is silent the device is paused, so no thread streams silence.
class AudioOutput {
public:
    explicit AudioOutput(ToneGenerator& tone);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;
    void play(bool on);

private:
    static void fill(void* user, Uint8* stream, int length);
    SDL_AudioDeviceID device_ = 0;
    bool playing_ = false;
    int sampleRate_ = 48000;
    ToneGenerator& tone_;
};

class SdlBackend final : public Backend {
public:
    SdlBackend();  // throws std::runtime_error when no window can be opened

    std::uint64_t nowMicros() override;
    void sleepUntil(std::uint64_t deadlineMicros) override;
    void pollEvents() override;
    void waitForKey() override;
    void startTone(unsigned hertz) override;
    void stopTone() override;
    TimeOfDay timeOfDay() override;
    std::uint64_t randomSeed() override;

    void printStats(const std::string& gameFigures);

private:
    void handle(const SDL_Event& event);
    void handleKeyDown(const SDL_KeyboardEvent& key);
    void handleText(const char* utf8);
    bool screenChanged() const;
    void presentIfDue();
    void uploadPicture();
    void notePass(std::uint64_t deadline);
    void pauseSilentAudio();
    SDL_Rect pictureArea();
    void toggleFullScreen();

    SdlLibrary library_;
    SdlPtr<SDL_Window> window_;
    SdlPtr<SDL_Renderer> renderer_;
    SdlPtr<SDL_Texture> texture_;
    ToneGenerator tone_;
    AudioOutput audio_{tone_};
    std::vector<std::uint32_t> picture_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::uint64_t refreshMicros_ = 16'667;
    std::uint64_t lastPresent_ = 0;
    std::uint64_t shownGeneration_ = ~0ULL;
    bool shownGraphics_ = false;
    bool windowDirty_ = true;
    bool droppingRepeats_ = false;  // after focus loss, until a key is pressed anew
    bool dropNextText_ = false;
    std::uint64_t silentSince_ = 0;  // when the tone stopped; 0 while it sounds
    std::unique_ptr<RunStats> stats_;
    std::uint64_t lastDeadline_ = 0, lastPassEnd_ = 0;
    static constexpr std::uint64_t pumpIntervalMicros = 900;
    std::uint64_t lastPump_ = 0;
};

}  // namespace vexel::platform
