// The high-score reader: any file gives nine entries with names of at most 20
// characters and no line ends, and the table writes and reads back unchanged.

#include <cstdint>
#include <string_view>

#include "files/high_scores.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vexel;
    const HighScoreTable table = parseHighScores(std::string_view(reinterpret_cast<const char*>(data), size));
    for (int rank = 1; rank <= highScoreEntries; ++rank) {
        FUZZ_CHECK(table[rank].name.size() <= maxNameLength);
        FUZZ_CHECK(table[rank].name.find_first_of("\r\n") == std::string::npos);
    }
    FUZZ_CHECK(parseHighScores(formatHighScores(table)) == table);
    return 0;
}
