// Writes the picture file "vexel.pic": the banner and info texts from data/, scrambled,
// and the splash image, drawn here with the game's own graphics operations.
//   make_picture BANNER_TXT INFO_TEXTS_TXT OUTPUT

#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/picture_writer.h"
#include "tools/splash_art.h"

namespace {

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_picture BANNER_TXT INFO_TEXTS_TXT OUTPUT\n";
        return 2;
    }
    try {
        vexel::tools::drawSplashArt();
        const auto file = vexel::tools::buildPictureFile(readLines(argv[1]), readLines(argv[2]));
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[3]);
    } catch (const std::exception& error) {
        std::cerr << "make_picture: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
