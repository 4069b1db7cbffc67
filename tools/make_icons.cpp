// Writes the game's icon at the sizes the build asks for.
//   make_icons OUTPUT_FOLDER SIZE...             writes vexel-SIZE.png for each size
//   make_icons --maskable OUTPUT_FOLDER SIZE...  the icon for launchers that cut it to a
//                                                shape: vexel-maskable-SIZE.png

#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "platform/picture/icon.h"
#include "platform/picture/png_file.h"

int main(int argc, char** argv) {
    const bool maskable = argc > 1 && std::string(argv[1]) == "--maskable";
    const int first = maskable ? 2 : 1;
    if (argc < first + 2) {
        std::cerr << "usage: make_icons [--maskable] OUTPUT_FOLDER SIZE...\n";
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[first]);
        const std::string prefix = maskable ? "vexel-maskable-" : "vexel-";
        for (int i = first + 1; i < argc; ++i) {
            const int size = std::stoi(argv[i]);
            if (size < 1 || size > 1024) throw std::invalid_argument(std::string("no icon size: ") + argv[i]);
            const auto path = std::filesystem::path(argv[first]) / (prefix + std::to_string(size) + ".png");
            const auto pixels = maskable ? vexel::platform::drawMaskableIcon(size) : vexel::platform::drawIcon(size);
            vexel::platform::writePngWithAlpha(path.string(), pixels, size, size);
        }
    } catch (const std::exception& error) {
        std::cerr << "make_icons: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
