// The file layer itself, in a scratch folder: whatever bytes a file holds, writing them
// and reading them back gives the same bytes, a bounded read gives exactly the head and
// says whether more was there, the byte reader gives the bytes from its offset, the
// high-score table is the one its head spells, entering a score keeps the file a table,
// and no write leaves anything beside the file it meant.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "files/access/binary_reader.h"
#include "files/access/file_access.h"
#include "files/high_scores.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchFolder();
    return 0;
}

namespace {

using namespace vexel;

void checkReads(const std::string& contents, std::size_t limit, long offset) {
    const TextFile whole = readTextFile("input", contents.size());
    FUZZ_CHECK(whole.contents == contents && !whole.cut);
    const TextFile head = readTextFile("input", limit);
    FUZZ_CHECK(head.contents == contents.substr(0, limit));
    FUZZ_CHECK(head.cut == (contents.size() > limit));
    FUZZ_CHECK(fileExists("input"));
    BinaryReader bytes("input", offset);
    for (std::size_t at = static_cast<std::size_t>(offset); at < contents.size(); ++at)
        FUZZ_CHECK(bytes.next() == static_cast<std::uint8_t>(contents[at]));
    FUZZ_CHECK(!bytes.next().has_value());
}

void checkTable(const std::string& contents) {
    const HighScoreTable table = readHighScores("input");
    FUZZ_CHECK(table == parseHighScores(std::string_view(contents).substr(0, highScoreFileLimit)));
    const HighScoreEntry entry{static_cast<std::uint16_t>(contents.size() * 7), "fuzz"};
    const RecordedScore recorded = recordHighScore("input", entry);
    FUZZ_CHECK(recorded.saved);
    FUZZ_CHECK(recorded.rank == newRank(table, entry.score));
    if (recorded.rank <= highScoreEntries) {
        FUZZ_CHECK(recorded.table[recorded.rank] == entry);
        FUZZ_CHECK(readTextFile("input", highScoreFileLimit).contents == formatHighScores(recorded.table));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t limit = data[0] * 8u;
    const std::string contents(reinterpret_cast<const char*>(data) + 1, size - 1);
    FUZZ_CHECK(replaceTextFile("input", contents));
    checkReads(contents, limit, static_cast<long>(limit % (contents.size() + 1)));
    checkTable(contents);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(".")) files += entry.path().filename() == "input" ? 1 : 100;
    FUZZ_CHECK(files == 1);
    return 0;
}
