#include "files/access/web_files.h"

#include <emscripten.h>

#include <string>

namespace vexel {

namespace {

// The page's side (page.js, Module.vexelFolder); each but the last gives the page back
// to the browser until IndexedDB or the lock has answered, and the answer is handed back
// when the game goes on (the second return of handleSleep).
// The page's side is JavaScript, which clang-format would lay out as C++.
// clang-format off
EM_JS(void, pageFetchFile, (const char* name), {
    Asyncify.handleSleep(wakeUp => { Module.vexelFolder.fetch(UTF8ToString(name)).then(() => wakeUp()); });
});
EM_JS(int, pageStoreFile, (const char* name, const char* bytes, int length), {
    const contents = HEAPU8.slice(bytes, bytes + length);
    return Asyncify.handleSleep(wakeUp => {
        Module.vexelFolder.store(UTF8ToString(name), contents).then(stored => wakeUp(stored ? 1 : 0));
    });
});
EM_JS(int, pageLockFolder, (), {
    return Asyncify.handleSleep(wakeUp => { Module.vexelFolder.lock().then(held => wakeUp(held ? 1 : 0)); });
});
EM_JS(void, pageUnlockFolder, (), { Module.vexelFolder.unlock(); });
// clang-format on

class PageLock final : public FileAccess::Lock {
public:
    PageLock() = default;
    ~PageLock() override { pageUnlockFolder(); }
    PageLock(const PageLock&) = delete;
    PageLock& operator=(const PageLock&) = delete;
};

}  // namespace

bool WebFiles::exists(std::string_view name) {
    pageFetchFile(std::string(name).c_str());
    return folder_.exists(name);
}

TextFile WebFiles::read(std::string_view name, std::size_t limit) {
    pageFetchFile(std::string(name).c_str());
    return folder_.read(name, limit);
}

// Written whole in the page's folder first, as on a disk; done once IndexedDB holds it.
bool WebFiles::replace(std::string_view name, std::string_view contents) {
    return folder_.replace(name, contents) &&
           pageStoreFile(std::string(name).c_str(), contents.data(), static_cast<int>(contents.size())) != 0;
}

std::unique_ptr<FileAccess::Lock> WebFiles::lockFolder(std::string_view) {
    if (pageLockFolder() == 0) return nullptr;
    return std::make_unique<PageLock>();
}

}  // namespace vexel
