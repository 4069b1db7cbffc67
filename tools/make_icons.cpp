// Writes the game's icon at the sizes the build asks for.
//   make_icons OUTPUT_FOLDER SIZE...     writes vexel-SIZE.png for each size

#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "platform/picture/icon.h"
#include "platform/picture/png_file.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: make_icons OUTPUT_FOLDER SIZE...\n";
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        for (int i = 2; i < argc; ++i) {
            const int size = std::stoi(argv[i]);
            if (size < 1 || size > 1024) throw std::invalid_argument(std::string("no icon size: ") + argv[i]);
            const auto path = std::filesystem::path(argv[1]) / ("vexel-" + std::to_string(size) + ".png");
            vexel::platform::writePngWithAlpha(path.string(), vexel::platform::drawIcon(size), size, size);
        }
    } catch (const std::exception& error) {
        std::cerr << "make_icons: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
