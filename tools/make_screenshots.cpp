// Writes pictures of the game's screens as the player sees them, for the README:
// the splash and the exit banner from a picture file.
//   make_screenshots PICTURE_FILE OUTPUT_FOLDER

#include <filesystem>
#include <iostream>
#include <string>

#include "files/exit_banner.h"
#include "files/splash.h"
#include "platform/graph.h"
#include "platform/headless/headless_backend.h"
#include "platform/png_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_screenshots PICTURE_FILE OUTPUT_FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path picture = std::filesystem::absolute(argv[1]);
        const std::filesystem::path out = std::filesystem::absolute(argv[2]);
        std::filesystem::create_directories(out);
        std::filesystem::current_path(picture.parent_path());
        vexel::platform::HeadlessBackend machine;
        int driver = 0, mode = 0;
        vexel::InitGraph(driver, mode, "");
        machine.onWaitForKey([&] { vexel::platform::writeScreenPng((out / "splash.png").string()); });
        machine.type(" ");
        vexel::showSplash(picture.filename().string());
        vexel::CloseGraph();
        machine.onWaitForKey([&] { vexel::platform::writeScreenPng((out / "exit_banner.png").string()); });
        machine.type(" ");
        vexel::showExitBanner();
    } catch (const std::exception& error) {
        std::cerr << "make_screenshots: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
