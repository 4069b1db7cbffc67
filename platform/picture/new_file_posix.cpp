/*
 * Makes a file with one exclusive open and wraps its descriptor in a stream.
 */
#include "platform/picture/new_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace vexel::platform {

std::FILE* createNewFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    // Without a stream the fresh file goes too, freeing the name.
    if (file == nullptr) {
        ::close(fd);
        ::unlink(path.c_str());
    }
    return file;
}

void removeNewFile(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace vexel::platform
