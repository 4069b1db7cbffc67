#include "files/exit_banner.h"

#include "engine/game_state.h"
#include "engine/read_key.h"
#include "files/access/binary_reader.h"
#include "files/access/file_access.h"
#include "files/picture_file.h"
#include "platform/crt/crt.h"

namespace vexel {

namespace {

// Columns 9 to 13 and 40 to 54 of the banner's second line stand out in light magenta.
constexpr bool highlighted(int n) { return (n >= 74 && n <= 78) || (n >= 105 && n <= 119); }

}  // namespace

// A banner cut short is shown with blanks where its characters are missing.
void showExitBanner() {
    if (!fileExists(pictureFileName)) return;
    BinaryReader file(pictureFileName, bannerOffset);
    ClrScr();
    TextBackground(1);
    for (int n = 1; n <= bannerLength; ++n) {
        const long position = file.position();
        const auto stored = file.next();
        const std::uint8_t character = stored ? unscramble(*stored, position) : ' ';
        TextColor(highlighted(n) ? 13 : 14);
        Write(static_cast<char>(character));
        if (n % 65 == 0) WriteLn();
    }
    WriteLn();
    WriteLn();
    WriteLn();
    TextBackground(0);
    TextColor(15);
    Write("Press any key to continue ... ");
    readWholeKey();
    TextColor(7);
    DelLine();
    GotoXY(1, WhereY() - 1);
}

}  // namespace vexel
