// The file layer's rules as Windows keeps them (files/access/disk_io_windows.cpp): a
// read-only file stays as it was, a link at a name the writer replaces is replaced and
// never written through, the folder's lock keeps out a second holder until it is let
// go, only the temporaries that no writer holds any more are removed, and on a full
// disk the old file stays whole.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "files/access/disk_files.h"
#include "files/access/file_access.h"
#include "files/high_scores.h"
#include "platform/picture/png_file.h"
#include "tests/test_support.h"

namespace vexel::testing {
namespace {

namespace fs = std::filesystem;

using WindowsFilesTest = PlatformTest;

std::set<std::string> filesHere() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
    return names;
}

bool readOnly(const char* name) { return (::GetFileAttributesA(name) & FILE_ATTRIBUTE_READONLY) != 0; }

TEST_F(WindowsFilesTest, AReadOnlyFileIsNotReplacedAndStaysAsItWas) {
    for (const char* name : {"vexel.his", "vexel7.sav"}) {
        writeFile(name, "old\r\n");
        ASSERT_NE(::SetFileAttributesA(name, FILE_ATTRIBUTE_READONLY), 0);
        EXPECT_FALSE(replaceTextFile(name, "new\r\n")) << name;
        EXPECT_EQ(readFile(name), "old\r\n") << name;
        EXPECT_TRUE(readOnly(name)) << name;
        EXPECT_EQ(filesHere(), (std::set<std::string>{name})) << "no temporary is left beside " << name;
        ::SetFileAttributesA(name, FILE_ATTRIBUTE_NORMAL);
        fs::remove(name);
    }
    EXPECT_TRUE(replaceTextFile("vexel5.sav", "new\r\n"));
    EXPECT_FALSE(readOnly("vexel5.sav")) << "a new file may be written again";
    EXPECT_TRUE(replaceTextFile("vexel5.sav", "newer\r\n"));
    EXPECT_EQ(readFile("vexel5.sav"), "newer\r\n");
}

// A link standing at the target's own name is replaced by a regular file with the new
// contents; what it pointed at is never written, and a link to a folder (or a folder) is
// left as it is and the write fails.
TEST_F(WindowsFilesTest, ALinkAtTheTargetsNameIsReplacedAndNeverWrittenThrough) {
    writeFile("victim", "not the game's\r\n");
    fs::create_directory("folder");
    const struct {
        const char* name;
        const char* pointsAt;
        DWORD flags;
        bool written;
    } cases[] = {
        {"vexel.his", "victim", 0, true},
        {"vexel0.sav", "outside-created", 0, true},  // dangling
        {"vexel1.sav", "folder", SYMBOLIC_LINK_FLAG_DIRECTORY, false},
    };
    for (const auto& c : cases) {
        const DWORD unprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
        if (::CreateSymbolicLinkA(c.name, c.pointsAt, c.flags | unprivileged) == 0 &&
            ::CreateSymbolicLinkA(c.name, c.pointsAt, c.flags) == 0)
            GTEST_SKIP() << "this system makes no symbolic links here (error " << ::GetLastError() << ")";
        if (!fs::is_symlink(c.name))
            GTEST_SKIP() << "this system says it made a symbolic link but made none (Wine: "
                         << (fs::exists(c.name) ? "something else" : "nothing") << " stands at " << c.name << ")";
        EXPECT_EQ(replaceTextFile(c.name, "new\r\n"), c.written) << c.name;
        if (c.written) {
            EXPECT_FALSE(fs::is_symlink(c.name)) << c.name;
            EXPECT_TRUE(fs::is_regular_file(c.name)) << c.name;
            EXPECT_EQ(readFile(c.name), "new\r\n") << c.name;
        } else {
            EXPECT_TRUE(fs::is_symlink(c.name)) << c.name;
        }
    }
    EXPECT_EQ(readFile("victim"), "not the game's\r\n");
    EXPECT_FALSE(fs::exists("outside-created"));
    EXPECT_TRUE(fs::is_empty("folder"));
    EXPECT_EQ(filesHere(), (std::set<std::string>{"victim", "folder", "vexel.his", "vexel0.sav", "vexel1.sav"}));
}

// The lock is the folder's, however the name is written; a second holder (another
// thread, as another copy of the game would be) waits a second and is refused while
// it is held, and has it once it is let go. Another folder's lock is another lock.
TEST_F(WindowsFilesTest, TheFolderLockKeepsOutASecondHolderUntilItIsLetGo) {
    fs::create_directory("other");
    std::string here = fs::current_path().string();
    for (char& c : here) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto takenElsewhere = [](const std::string& name) {
        bool taken = false;
        std::thread([&] { taken = DiskFiles().lockFolder(name) != nullptr; }).join();
        return taken;
    };
    auto held = DiskFiles().lockFolder("vexel.his");
    ASSERT_NE(held, nullptr);
    const struct {
        std::string name;
        bool taken;
    } cases[] = {
        {"vexel.his", false},
        {"vexel3.sav", false},
        {".\\vexel.his", false},
        {"./vexel.his", false},
        {here + "\\VEXEL.HIS", false},
        {"other\\vexel.his", true},
    };
    for (const auto& c : cases) EXPECT_EQ(takenElsewhere(c.name), c.taken) << c.name;
    held.reset();
    EXPECT_TRUE(takenElsewhere("vexel.his")) << "let go";
}

// windows_lock_holder taking the lock of the folder of `name` in a process of its own,
// with `words` after the name; its standard output comes through `output` when given.
PROCESS_INFORMATION startLockHolder(const std::string& name, const std::string& words, HANDLE output) {
    std::string program = VEXEL_LOCK_HOLDER;
    std::replace(program.begin(), program.end(), '/', '\\');
    std::string line;
    for (const std::string& word : {program, name}) line.append(line.empty() ? "\"" : " \"").append(word).append("\"");
    line.append(words);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (output != nullptr) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = output;
        startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION process{};
    if (::CreateProcessA(nullptr, line.data(), nullptr, nullptr, output != nullptr, 0, nullptr, nullptr, &startup, &process) == 0)
        ADD_FAILURE() << "cannot start " << program;
    return process;
}

DWORD endOf(const PROCESS_INFORMATION& process) {
    DWORD code = 98;
    ::WaitForSingleObject(process.hProcess, 30'000);
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return code;
}

// 0 when another process had the lock of the folder of `name`, 1 when it was refused.
DWORD lockedByAnotherProcess(const std::string& name) { return endOf(startLockHolder(name, "", nullptr)); }

// Another process is kept out as another thread is; and a process that ends holding the
// lock (a copy killed in its write) lets it go, even to one that was waiting for it then.
TEST_F(WindowsFilesTest, TheFolderLockKeepsOutAnotherProcessAndGoesWithItsHolder) {
    {
        auto held = DiskFiles().lockFolder("vexel.his");
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(lockedByAnotherProcess("vexel.his"), 1u) << "refused while held here";
    }
    EXPECT_EQ(lockedByAnotherProcess("vexel.his"), 0u) << "had once let go here";
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE reading = nullptr, writing = nullptr;
    ASSERT_NE(::CreatePipe(&reading, &writing, &inherited, 0), 0);
    ::SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
    const PROCESS_INFORMATION holder = startLockHolder("vexel.his", " 300", writing);
    ::CloseHandle(writing);
    char said[8] = {};
    DWORD got = 0;
    ::ReadFile(reading, said, 4, &got, nullptr);  // the holder has the lock
    ::CloseHandle(reading);
    ASSERT_EQ(std::string(said, got), "held");
    EXPECT_NE(DiskFiles().lockFolder("vexel.his"), nullptr) << "had when its holder ended holding it";
    EXPECT_EQ(endOf(holder), 0u);
}

void makeOld(const char* name) {
    fs::last_write_time(name, fs::file_time_type::clock::now() - std::chrono::minutes(5));
}

// What a writer killed in its write left is removed; a temporary that a running writer
// holds (open and shared with no one, as the writer keeps it), a young one, a folder of
// the pattern and the player's other files (their backups too) stay.
TEST_F(WindowsFilesTest, OnlyTheTemporariesNoWriterHoldsGo) {
    for (const char* name : {"vexel.his.vexel-writing-Ab12Cd", "vexel3.sav.vexel-writing-zz99ZZ",
                             "vexel.his.vexel-writing-heldXY", "vexel.his.vexel-writing-young1",
                             "vexel.his.vexel-writing-toolong7", "notes.his.vexel-writing-Ab12Cd", "vexel.his",
                             "vexel.his.backup", "vexel3.sav.old001", "vexel.his.Ab12Cd"})
        writeFile(name, "some bytes");
    fs::create_directory("vexel.his.vexel-writing-dir000");
    for (const char* name : {"vexel.his.vexel-writing-Ab12Cd", "vexel3.sav.vexel-writing-zz99ZZ",
                             "vexel.his.vexel-writing-heldXY", "vexel.his.vexel-writing-toolong7",
                             "notes.his.vexel-writing-Ab12Cd", "vexel.his.backup", "vexel3.sav.old001", "vexel.his.Ab12Cd"})
        makeOld(name);
    const HANDLE held = ::CreateFileA("vexel.his.vexel-writing-heldXY", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(removeStaleTemporaries(".", {highScoreFileName, "vexel3.sav"}), 2);
    ::CloseHandle(held);
    for (const char* gone : {"vexel.his.vexel-writing-Ab12Cd", "vexel3.sav.vexel-writing-zz99ZZ"})
        EXPECT_FALSE(fs::exists(gone)) << gone;
    for (const char* kept : {"vexel.his.vexel-writing-heldXY", "vexel.his.vexel-writing-young1",
                             "vexel.his.vexel-writing-toolong7", "notes.his.vexel-writing-Ab12Cd", "vexel.his",
                             "vexel.his.vexel-writing-dir000", "vexel.his.backup", "vexel3.sav.old001", "vexel.his.Ab12Cd"})
        EXPECT_TRUE(fs::exists(kept)) << kept;
    EXPECT_EQ(removeStaleTemporaries(".", {highScoreFileName}), 1) << "let go by its writer, it goes too";
}

// While one writer replaces a file in a loop, a reader in another thread, reading it
// every few milliseconds as another copy of the game would, always finds a whole file:
// the old or the new, never a part and never none; and no write fails because the
// reader held the old file at that moment.
TEST_F(WindowsFilesTest, AReaderNeverSeesHalfAFileWhileItIsReplaced) {
    const std::string small(100, 'a'), large(200'000, 'b');
    ASSERT_TRUE(replaceTextFile("vexel2.sav", small));
    std::atomic<bool> done{false};
    int torn = 0, reads = 0;
    std::thread reader([&] {
        while (!done) {
            const TextFile file = readTextFile("vexel2.sav", 1 << 20);
            ++reads;
            if (file.contents != small && file.contents != large) ++torn;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    int failed = 0;
    for (int i = 0; i < 200; ++i) failed += replaceTextFile("vexel2.sav", i % 2 ? small : large) ? 0 : 1;
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(filesHere(), (std::set<std::string>{"vexel2.sav"}));
}

// A full disk: a folder on a small disk of its own, which `make windows-test` mounts
// where this machine lets it (VEXEL_FULL_FOLDER names it), filled to `spare` bytes.
class WindowsFullDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* folder = std::getenv("VEXEL_FULL_FOLDER");
        if (folder == nullptr) GTEST_SKIP() << "no small disk was handed to the tests (VEXEL_FULL_FOLDER)";
        previous_ = fs::current_path();
        fs::current_path(folder);
        for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    }
    void TearDown() override {
        if (!previous_.empty()) fs::current_path(previous_);
    }
    // Fills the disk, then gives back `spare` bytes.
    void fill(std::size_t spare) {
        const HANDLE file = ::CreateFileW(L"filler", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        const std::string block(4096, 'f');
        DWORD written = 0;
        LONGLONG size = 0;
        while (::WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) != 0 && written > 0)
            size += written;
        LARGE_INTEGER end{};
        end.QuadPart = std::max<LONGLONG>(0, size - static_cast<LONGLONG>(spare));
        ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
        ::SetEndOfFile(file);
        ::CloseHandle(file);
    }

private:
    fs::path previous_;
};

TEST_F(WindowsFullDiskTest, AWriteThatDoesNotFitKeepsTheOldFileAndLeavesNoTemporary) {
    writeFile("vexel.his", "1234 Player\r\n");
    fill(8192);
    EXPECT_FALSE(replaceTextFile("vexel.his", std::string(64 * 1024, 's')));
    EXPECT_EQ(readFile("vexel.his"), "1234 Player\r\n");
    EXPECT_EQ(filesHere(), (std::set<std::string>{"filler", "vexel.his"}));
    EXPECT_TRUE(replaceTextFile("vexel.his", "5678 Player\r\n")) << "what fits is written";
    EXPECT_EQ(readFile("vexel.his"), "5678 Player\r\n");
}

TEST_F(WindowsFullDiskTest, APictureThatCannotBeWrittenWholeLeavesNothing) {
    fill(0);
    EXPECT_THROW(platform::writeScreenPngAsNew("full.png"), std::runtime_error);
    EXPECT_EQ(filesHere(), (std::set<std::string>{"filler"}));
}

}  // namespace
}  // namespace vexel::testing
