// The window settings' reader and rewriter: any file is read without a complaint that
// would send a control character to the terminal, and the values a run changed, put into
// it, read back as those values while everything else the file says stays as it was and
// the bytes before the first change are untouched. The first byte of an input picks the
// changes; the rest is the file.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/settings/window_settings.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using namespace vexel::platform;

bool printableLine(const std::string& line) {
    return std::none_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

WindowSettings changed(WindowSettings settings, std::uint8_t pick) {
    if (pick & 1) settings.fullScreen = !settings.fullScreen;
    if (pick & 2) settings.width = 1000, settings.height = 750;
    if (pick & 4) settings.scaling = settings.scaling == Scaling::whole ? Scaling::sharp : Scaling::whole;
    if (pick & 8) settings.volume = (settings.volume + 30) % 101;
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const SettingsReading before = readSettings(text);
    for (const std::string& complaint : before.complaints) FUZZ_CHECK(printableLine(complaint));
    const WindowSettings wanted = changed(before.settings, data[0]);
    std::vector<SettingChange> changes;
    std::size_t firstPlace = text.size();
    for (const Setting setting : changeableSettings) {
        const std::string value = valueText(wanted, setting);
        if (value == valueText(before.settings, setting)) continue;
        changes.push_back({setting, value});
        if (const auto& place = before.places[static_cast<std::size_t>(setting)]) firstPlace = std::min(firstPlace, place->begin);
    }
    const std::string written = withChanges(text, changes);
    const SettingsReading after = readSettings(written);
    for (const Setting setting : changeableSettings)
        FUZZ_CHECK(valueText(after.settings, setting) == valueText(wanted, setting));
    FUZZ_CHECK(after.settings.aliases.size() == before.settings.aliases.size());
    FUZZ_CHECK(written.compare(0, firstPlace, text.substr(0, firstPlace)) == 0);
    return 0;
}
