// Writes the game's icon at the usual sizes.
//   make_icons OUTPUT_FOLDER     writes vexel-16.png ... vexel-256.png

#include <filesystem>
#include <iostream>
#include <string>

#include "platform/icon.h"
#include "platform/png_file.h"


int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_icons OUTPUT_FOLDER\n";
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            const auto path = std::filesystem::path(argv[1]) / ("vexel-" + std::to_string(size) + ".png");
            vexel::platform::writePngWithAlpha(path.string(), vexel::platform::drawIcon(size), size, size);
        }
    } catch (const std::exception& error) {
        std::cerr << "make_icons: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
