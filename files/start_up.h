#pragma once
// The start-up sequence: file checks, info texts, the count-down that measures the
// machine's speed, graphics, default options, splash and start menu.

#include <cstdint>
#include <string>
#include <vector>

namespace vexel {

// The graphics driver's file: only looked for, never read.
inline constexpr char driverFileName[] = "EGAVGA.BGI";

void startUp();

// The required files the start-up's report listed as missing, by their names in the
// folder; empty when it found them all. The game cannot start without them, and the
// front door says so when the program ends.
extern std::vector<std::string> missingAtStartUp;

// Steps of the sequence, each on its own.
bool requiredFilesPresent();  // sets quitRequested when one is missing
void reportMissingFiles();
void readInfoTexts();
std::uint16_t countDown();    // the measured passes per second
void setDefaultOptions();
void setRestingSettings();

}  // namespace vexel
