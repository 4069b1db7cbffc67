// Writes the game's icon at the sizes the build asks for.
//   make_icons OUTPUT_FOLDER SIZE...             writes vexel-SIZE.png for each size
//   make_icons --maskable OUTPUT_FOLDER SIZE...  the icon for launchers that cut it to a
//                                                shape: vexel-maskable-SIZE.png
//   make_icons --ico FILE SIZE...                one Windows icon file holding each size

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/picture/icon.h"
#include "platform/picture/png_file.h"
#include "platform/picture/windows_icon.h"

namespace {

// Text that is not a number makes std::stoi throw, and a size outside 1 to 1024 throws here; main
// catches both and returns 1.
std::vector<int> sizesFrom(int first, int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = first; i < argc; ++i) {
        const int size = std::stoi(argv[i]);
        if (size < 1 || size > 1024) throw std::invalid_argument(std::string("no icon size: ") + argv[i]);
        sizes.push_back(size);
    }
    return sizes;
}

void writeWindowsIcon(const std::string& file, const std::vector<int>& sizes) {
    // The bytes are built before the file is opened, because opening truncates it: if building
    // throws, an existing icon stays as it was.
    const std::string bytes = vexel::platform::windowsIconFile(sizes);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // A write may only fill the stream's buffer, so a full disk can show up as late as the flush;
    // the destructor would swallow that error.
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush())
        throw std::runtime_error("cannot write " + file);
}

void writePngs(const std::string& folder, const std::vector<int>& sizes, bool maskable) {
    std::filesystem::create_directories(folder);
    const std::string prefix = maskable ? "vexel-maskable-" : "vexel-";
    for (const int size : sizes) {
        const auto path = std::filesystem::path(folder) / (prefix + std::to_string(size) + ".png");
        const auto pixels = maskable ? vexel::platform::drawMaskableIcon(size) : vexel::platform::drawIcon(size);
        vexel::platform::writePngWithAlpha(path.string(), pixels, size, size);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    // Index of the output argument, with the sizes right after it. For "--ico game.ico 16 32" it
    // is 2, argc is 5 and the sizes start at index 3; without a flag, argument 1 is already the
    // folder.
    const int first = mode == "--maskable" || mode == "--ico" ? 2 : 1;
    if (argc < first + 2) {
        std::cerr << "usage: make_icons [--maskable] OUTPUT_FOLDER SIZE... | make_icons --ico FILE SIZE...\n";
        return 2;
    }
    try {
        // All sizes are parsed before any output is made, so one bad size leaves no partial set of
        // icons.
        const std::vector<int> sizes = sizesFrom(first + 1, argc, argv);
        if (mode == "--ico")
            writeWindowsIcon(argv[first], sizes);
        else
            writePngs(argv[first], sizes, mode == "--maskable");
    } catch (const std::exception& error) {
        std::cerr << "make_icons: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
