#include "platform/sdl/sdl_backend.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <thread>

#include "platform/cp437.h"
#include "platform/desktop.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/key_buffer.h"
#include "platform/render.h"
#include "platform/sdl/key_translation.h"
#include "platform/text_screen.h"

namespace vexel::platform {

namespace {

std::runtime_error sdlError(const std::string& what) { return std::runtime_error(what + ": " + SDL_GetError()); }

// The largest whole multiple of the picture that fits the desktop's usable area.
int startingScale() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    const int scale = std::min(usable.w / pictureWidth, (usable.h - 40) / pictureHeight);
    return std::max(scale, 1);
}

// The sound library beneath SDL writes its own complaints to standard error when there is
// no sound card; the game says it once, in its own words, instead.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsaMessages() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr) return;
    if (auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(&ignoreAlsaMessage);
}

void sayNoSound() { std::fprintf(stderr, "vexel: no sound device (%s): playing without sound\n", SDL_GetError()); }

}  // namespace

// SDL's software renderer: the picture is small, is converted on the processor anyway,
// and changes only now and then, while an OpenGL context (often a software one) costs
// tens of megabytes and more processor time than it saves. SDL_RENDER_DRIVER in the
// environment still chooses another.
SdlLibrary::SdlLibrary() {
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw sdlError("cannot open a window (no video device)");
}

AudioOutput::AudioOutput(ToneGenerator& tone) : tone_(tone) {
    silenceAlsaMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        sayNoSound();
        return;
    }
    SDL_AudioSpec wanted{}, obtained{};
    wanted.freq = sampleRate_;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = &AudioOutput::fill;
    wanted.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        sayNoSound();
        return;
    }
    sampleRate_ = obtained.freq;
}

void AudioOutput::play(bool on) {
    if (device_ == 0 || on == playing_) return;
    playing_ = on;
    SDL_PauseAudioDevice(device_, on ? 0 : 1);
}

AudioOutput::~AudioOutput() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void AudioOutput::fill(void* user, Uint8* stream, int length) {
    auto* self = static_cast<AudioOutput*>(user);
    self->tone_.render(reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float),
                       self->sampleRate_);
}

SdlBackend::SdlBackend() : picture_(pictureWidth * pictureHeight, 0xFF000000u) {
    const int scale = startingScale();
    window_.reset(SDL_CreateWindow("Vexel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pictureWidth * scale,
                                   pictureHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) throw sdlError("cannot open a window");
    SDL_SetWindowMinimumSize(window_.get(), pictureWidth / 2, pictureHeight / 2);
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) throw sdlError("cannot draw into the window");
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     pictureWidth, pictureHeight));
    if (!texture_) throw sdlError("cannot create the screen texture");
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) refreshMicros_ = 1'000'000 / mode.refresh_rate;
    SDL_StartTextInput();
    if (RunStats::wanted()) stats_ = std::make_unique<RunStats>();
}

void SdlBackend::startTone(unsigned hertz) {
    tone_.start(hertz);
    audio_.play(true);
    silentSince_ = 0;
}

// The device keeps running a little after the tone stops, for the fade-out.
void SdlBackend::stopTone() {
    tone_.stop();
    if (silentSince_ == 0) silentSince_ = nowMicros() + 1;
}

void SdlBackend::notePass(std::uint64_t deadline) {
    const std::uint64_t now = nowMicros();
    if (stats_ && deadline == lastDeadline_ + 1000 && lastPassEnd_ != 0) stats_->pass(now - lastPassEnd_);
    lastDeadline_ = deadline;
    lastPassEnd_ = now;
}

void SdlBackend::printStats(const std::string& gameFigures) {
    if (stats_) stats_->print(stderr, nowMicros(), gameFigures);
}

std::uint64_t SdlBackend::nowMicros() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count());
}

void SdlBackend::sleepUntil(std::uint64_t deadlineMicros) {
    for (;;) {
        pollEvents();
        const std::uint64_t now = nowMicros();
        if (now >= deadlineMicros) {
            notePass(deadlineMicros);
            return;
        }
        // Long waits wake now and then, so the window keeps answering.
        const std::uint64_t wake = std::min(deadlineMicros, now + 5'000);
        std::this_thread::sleep_until(start_ + std::chrono::microseconds(wake));
    }
}

// The game polls the keyboard in every pass and waits in every pass: the window's events
// are taken in at most once a millisecond, which is as often as a pass can use them.
void SdlBackend::pollEvents() {
    const std::uint64_t now = nowMicros();
    if (now - lastPump_ < pumpIntervalMicros) return;
    lastPump_ = now;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    presentIfDue();
    pauseSilentAudio();
}

void SdlBackend::pauseSilentAudio() {
    if (silentSince_ == 0 || nowMicros() - silentSince_ <= 50'000) return;
    audio_.play(false);
    silentSince_ = 0;
}

void SdlBackend::waitForKey() {
    while (!keyBuffer.waiting()) {
        presentIfDue();
        pauseSilentAudio();
        const int timeout = screenChanged() ? 1 + static_cast<int>(refreshMicros_ / 1000) : 250;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout)) handle(event);
    }
}

void SdlBackend::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: throw ProgramClosed{};
    case SDL_KEYDOWN: handleKeyDown(event.key); break;
    case SDL_TEXTINPUT: handleText(event.text.text); break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) droppingRepeats_ = true;
        windowDirty_ = true;
        break;
    default: break;
    }
}

void SdlBackend::handleKeyDown(const SDL_KeyboardEvent& key) {
    if (key.repeat && droppingRepeats_) {
        dropNextText_ = true;
        return;
    }
    if (!key.repeat) droppingRepeats_ = false;
    dropNextText_ = false;
    if (isFullScreenToggle(key.keysym)) {
        if (!key.repeat) toggleFullScreen();
        return;
    }
    if (auto stroke = classicKey(key.keysym)) {
        stroke->arrivalMicros = nowMicros();
        keyBuffer.push(*stroke);
    }
}

void SdlBackend::handleText(const char* utf8) {
    if (dropNextText_) {
        dropNextText_ = false;
        return;
    }
    for (char character : cp437FromUtf8(utf8)) keyBuffer.push({static_cast<std::uint8_t>(character), 0, nowMicros()});
}

void SdlBackend::toggleFullScreen() {
    const bool full = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    windowDirty_ = true;
}

bool SdlBackend::screenChanged() const {
    const bool graphics = graphicsOpen();
    const std::uint64_t generation = graphics ? framebuffer.generation() : textScreen.generation();
    return windowDirty_ || graphics != shownGraphics_ || generation != shownGeneration_;
}

// Whole multiples of the picture with black bars around; a window smaller than the
// picture shows it shrunk to fit, smoothed.
SDL_Rect SdlBackend::pictureArea() {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
    const int scale = std::min(width / pictureWidth, height / pictureHeight);
    if (scale >= 1) {
        SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
        return {(width - pictureWidth * scale) / 2, (height - pictureHeight * scale) / 2, pictureWidth * scale,
                pictureHeight * scale};
    }
    SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeLinear);
    const int fitWidth = std::min(width, height * pictureWidth / pictureHeight);
    const int fitHeight = fitWidth * pictureHeight / pictureWidth;
    return {(width - fitWidth) / 2, (height - fitHeight) / 2, fitWidth, fitHeight};
}

// Only the rows of the graphics page that changed are converted and uploaded; the text
// screen, and the page after a switch between the two, go whole.
void SdlBackend::uploadPicture() {
    const bool graphics = graphicsOpen();
    const bool whole = graphics != shownGraphics_ || !graphics;
    Framebuffer::Rows rows = framebuffer.takeChangedRows();
    if (whole) rows = {0, pictureHeight - 1};
    if (graphics)
        renderGraphicsRows(picture_, rows.top, rows.bottom);
    else
        renderText(picture_, true);
    if (rows.top > rows.bottom) return;
    const SDL_Rect changed{0, rows.top, pictureWidth, rows.bottom - rows.top + 1};
    SDL_UpdateTexture(texture_.get(), &changed, picture_.data() + static_cast<std::size_t>(rows.top) * pictureWidth,
                      pictureWidth * sizeof(std::uint32_t));
}

void SdlBackend::presentIfDue() {
    const std::uint64_t now = nowMicros();
    if (!screenChanged() || now - lastPresent_ < refreshMicros_) return;
    uploadPicture();
    shownGraphics_ = graphicsOpen();
    shownGeneration_ = shownGraphics_ ? framebuffer.generation() : textScreen.generation();
    windowDirty_ = false;
    lastPresent_ = now;
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    const SDL_Rect area = pictureArea();
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &area);
    SDL_RenderPresent(renderer_.get());
    if (!stats_) return;
    stats_->frame(now);
    stats_->firstFrame(nowMicros());
    if (const auto key = keyBuffer.takeReadTimes(); key.arrival != 0 && key.read != 0)
        stats_->keyShown(nowMicros() - key.read, nowMicros() - key.arrival);
}

TimeOfDay SdlBackend::timeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return {static_cast<std::uint16_t>(local.tm_hour), static_cast<std::uint16_t>(local.tm_min),
            static_cast<std::uint16_t>(local.tm_sec), static_cast<std::uint16_t>(millis / 10)};
}

std::uint64_t SdlBackend::randomSeed() {
    std::random_device entropy;
    return (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy() ^
           static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

int runInWindow(void (*program)(), std::string (*gameFigures)()) {
    std::unique_ptr<SdlBackend> window;
    try {
        window = std::make_unique<SdlBackend>();
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "vexel: %s\n", error.what());
        return 1;
    }
    BackendScope scope(*window);
    try {
        program();
    } catch (const ProgramClosed&) {
        // The player closed the window: end at once, as at the program's own end.
    }
    window->printStats(gameFigures ? gameFigures() : std::string());
    return 0;
}

}  // namespace vexel::platform
