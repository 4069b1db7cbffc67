#include "files/file_exists.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace vexel {

// A directory of that name is not a file, although the system would open it.
bool fileExists(std::string_view name) {
    const std::filesystem::path path{std::string(name)};
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

}  // namespace vexel
