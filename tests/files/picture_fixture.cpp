#include "tests/files/picture_fixture.h"

#include <fstream>

#include "tools/picture_writer.h"

namespace vexel::testing {

void PictureFileTest::writePictureFile(const std::vector<std::string>& texts) {
    std::vector<std::string> banner{std::string(65, '=')};
    for (int line = 2; line <= 9; ++line) banner.push_back("banner line " + std::to_string(line));
    banner.push_back(std::string(65, '='));
    const auto bytes = tools::buildPictureFile(banner, texts);
    std::ofstream("vexel.pic", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vexel::testing
