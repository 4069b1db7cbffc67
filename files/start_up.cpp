/*
 * Takes the game from a text screen to its start menu. Missing files are listed and end the
 * sequence before the count-down, with quitRequested left set. Otherwise the info texts are
 * unscrambled, then countDown gives ticksPerSecond, the length of the pause that follows. Graphics
 * mode opens after that and before the resting settings and the splash, because both work through
 * it.
 */
#include "files/start_up.h"

#include "engine/game_state.h"
#include "files/access/binary_reader.h"
#include "files/access/file_access.h"
#include "files/high_scores.h"
#include "files/picture_file.h"
#include "files/splash.h"
#include "menus/start_menu.h"
#include "platform/crt/crt.h"
#include "platform/graphics/graph.h"

namespace vexel {

namespace {

struct RequiredFile {
    const char* name;
    const char* reportedAs;
};

constexpr RequiredFile requiredFiles[] = {
    {driverFileName, "EGAVGA.BGI"},
    {pictureFileName, "VEXEL.PIC"},
    {highScoreFileName, "VEXEL.HIS"},
};

// Where each info text lies among the 90 characters; n from 62 to 65 belongs to none.
struct TextSpan {
    int first, last;
};
constexpr TextSpan infoTextSpans[8] = {{0, -1}, {1, 15}, {16, 26}, {27, 37}, {38, 51}, {52, 61}, {66, 79}, {80, 90}};

// Gives 0 for a character between the spans, and readInfoTexts then drops it: n = 61 gives text 5,
// n = 62 gives 0, n = 66 gives text 6.
int infoTextOf(int n) {
    for (int text = 1; text <= 7; ++text)
        if (n >= infoTextSpans[text].first && n <= infoTextSpans[text].last) return text;
    return 0;
}

std::uint16_t secondNow() {
    std::uint16_t hour, minute, second, hundredths;
    GetTime(hour, minute, second, hundredths);
    return second;
}

}  // namespace

std::vector<std::string> missingAtStartUp;

bool requiredFilesPresent() {
    missingAtStartUp.clear();
    quitRequested = false;
    // The first missing file ends the checks, so the report looks for each file again to list them
    // all.
    for (const RequiredFile& file : requiredFiles)
        if (!quitRequested) quitRequested = !fileExists(file.name);
    return !quitRequested;
}

void reportMissingFiles() {
    Write("ACCESS ERROR", 46);
    WriteLn();
    Write("==================", 49);
    WriteLn();
    WriteLn();
    WriteLn("File not found :");
    WriteLn();
    for (const RequiredFile& file : requiredFiles)
        if (!fileExists(file.name)) {
            WriteLn(file.reportedAs);
            // Only appends: requiredFilesPresent empties the list, so it must run first or names
            // would pile up.
            missingAtStartUp.emplace_back(file.name);
        }
    WriteLn();
    WriteLn();
    WriteLn("Hey! I hope you can find the above file(s) which I wanted.");
    WriteLn("See you next time ...");
    WriteLn();
    WriteLn("Press < ENTER > to exit.");
    do lastKey = ReadKey();
    while (lastKey != key::enter);
    WriteLn();
}

void readInfoTexts() {
    BinaryReader file(pictureFileName, infoTextOffset);
    for (int text = 1; text <= 7; ++text) infoText[text].clear();
    // A picture file that ends early leaves the rest of the texts blank.
    for (int n = 1; n <= infoTextLength; ++n) {
        // Taken before next() moves it on, since the value to subtract depends on where the
        // character lies: the first, at 650, has (650 * 7 + 3) % 13 = 3 subtracted.
        const long position = file.position();
        const auto stored = file.next();
        const auto character = stored ? static_cast<char>(unscramble(*stored, position)) : ' ';
        if (const int text = infoTextOf(n)) infoText[text] += character;
    }
}

// Counts the passes of Delay(1) and a clock reading in each of four seconds, shown as
// 3, 2, 1, 0. The first second only synchronises with the clock and is not counted.
std::uint16_t countDown() {
    std::uint16_t passes = 0, secondsSeen = 0;
    do {
        const std::uint16_t start = secondNow();
        do {
            Delay(1);
            ++passes;
        } while (secondNow() == start);
        if (secondsSeen == 0) passes = 0;
        ++secondsSeen;
        Write(4 - secondsSeen);
        Write("  ");
    } while (secondsSeen != 4);
    // Three whole seconds were added up: 50, 52 and 51 passes make 153, so the result is 51.
    return passes / 3;
}

void setDefaultOptions() {
    constexpr std::uint8_t defaultColours[8] = {0, 3, 4, 1, 2, 6, 5, 14};
    gridOn = false;
    soundOn = true;
    for (int type = 1; type <= 7; ++type) {
        piecePattern[type] = solidFill;
        pieceColor[type] = defaultColours[type];
    }
}

void setRestingSettings() {
    SetVisualPage(0);
    SetActivePage(0);
    SetColor(15);
    SetBkColor(0);
    SetWriteMode(copyPut);
    SetTextStyle(defaultFont, horizDir, 2);
    SetTextJustify(centerText, centerText);
}

void startUp() {
    ClrScr();
    if (!requiredFilesPresent()) {
        reportMissingFiles();
        return;
    }
    readInfoTexts();
    WriteLn("Vexel startup program");
    WriteLn("=====================");
    WriteLn();
    Write("Count down ... ");
    ticksPerSecond = countDown();
    WriteLn("DONE.");
    Delay(ticksPerSecond);
    int driver = vgaDriver, mode = vgaHiMode;
    InitGraph(driver, mode, " ");
    setDefaultOptions();
    setRestingSettings();
    Randomize();
    showSplash(pictureFileName);
    // An extended key leaves 0 here and its second code waiting; taking that code now keeps it
    // from reaching the start menu as a key of its own.
    if (lastKey == 0) lastKey = ReadKey();
    startMenu();
}

}  // namespace vexel
