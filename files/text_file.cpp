#include "files/text_file.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace vexel {

std::string readTextFile(std::string_view name) {
    std::ifstream file{std::string(name), std::ios::binary};
    if (!file) return {};
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool replaceTextFile(std::string_view name, std::string_view contents) {
    const std::string target(name), temporary = target + ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        file.flush();
        if (!file) {
            file.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace vexel
