// Only regular files are read or written by the line channel. A FIFO would hold the open until a
// writer comes, a device such as /dev/zero never ends, a folder holds no lines: each of them, and a
// link to any of them, is a file that cannot be opened, as a missing one is, on every program.
// Under wine the Unix kinds are made too, with the host's own tools.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/line_channel.h"
#include "startup/star_path.h"
#include "startup/startup.h"
#include "support/test_files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

// One file that is no regular file. `star` is the star whose file 1 it is, or empty when its name
// is not of that form (a device).
struct SpecialFile {
    std::string what;
    std::string path;
    std::string star;
};

#ifdef _WIN32
// The Unix name of a Windows path when running under wine, else empty.
std::string UnixName(const std::string& path) {
    using UnixFileName = char*(CDECL*)(const WCHAR*);
    auto unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (unixFileName == nullptr) return "";
    std::wstring wide(path.begin(), path.end());
    char* name = unixFileName(wide.c_str());
    if (name == nullptr) return "";
    std::string result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// Runs a Unix program to its end when under wine, through wine's own spawn; false when it fails
// or there is no wine.
bool RunUnixProgram(std::vector<std::string> arguments) {
    using Spawn = LONG(CDECL*)(char* const*, int);
    auto spawn = reinterpret_cast<Spawn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "__wine_unix_spawnvp")));
    if (spawn == nullptr) return false;
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    return spawn(argv.data(), 1) == 0;
}
#endif

class SpecialFiles : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(folder.path() / "Folder_1");
        files.push_back({"a folder", folder.File("Folder_1"), "Folder"});
        folder.Write("Regular", "1 2\n");
#ifdef _WIN32
        files.push_back({"the NUL device", "NUL", ""});
        // A named pipe whose server never writes: a read from it would wait for ever.
        std::string pipeName = "\\\\.\\pipe\\lumicurve-test-" + std::to_string(GetCurrentProcessId());
        pipe = CreateNamedPipeA((pipeName + "_1").c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 4, 4096, 4096, 0, nullptr);
        ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
        files.push_back({"a named pipe", pipeName + "_1", pipeName});
        unixFolder = UnixName(folder.path().string());
        if (!unixFolder.empty()) {
            ASSERT_TRUE(RunUnixProgram({"/usr/bin/mkfifo", unixFolder + "/Fifo_1"}));
            ASSERT_TRUE(RunUnixProgram({"/bin/ln", "-s", "/dev/zero", unixFolder + "/Zero_1"}));
            ASSERT_TRUE(RunUnixProgram({"/bin/ln", "-s", unixFolder + "/Regular", unixFolder + "/Linked_1"}));
            files.push_back({"a FIFO without writer", folder.File("Fifo_1"), "Fifo"});
            files.push_back({"a link to /dev/zero", folder.File("Zero_1"), "Zero"});
            files.push_back({"/dev/zero", "Z:\\dev\\zero", ""});
            regular.push_back(folder.File("Linked_1"));
        }
#else
        ASSERT_EQ(mkfifo(folder.File("Fifo_1").c_str(), 0600), 0);
        fs::create_symlink("/dev/zero", folder.path() / "Zero_1");
        fs::create_symlink(folder.path() / "Fifo_1", folder.path() / "FifoLink_1");
        fs::create_symlink(folder.path() / "Folder_1", folder.path() / "FolderLink_1");
        fs::create_symlink(folder.path() / "Regular", folder.path() / "Linked_1");
        files.push_back({"a FIFO without writer", folder.File("Fifo_1"), "Fifo"});
        files.push_back({"a link to /dev/zero", folder.File("Zero_1"), "Zero"});
        files.push_back({"a link to a FIFO", folder.File("FifoLink_1"), "FifoLink"});
        files.push_back({"a link to a folder", folder.File("FolderLink_1"), "FolderLink"});
        files.push_back({"/dev/null", "/dev/null", ""});
        regular.push_back(folder.File("Linked_1"));
#endif
        regular.push_back(folder.File("Regular"));
    }

    void TearDown() override {
#ifdef _WIN32
        if (pipe != INVALID_HANDLE_VALUE) CloseHandle(pipe);
        // The folder's removal through wine does not end on a FIFO: the Unix files go first.
        if (!unixFolder.empty()) {
            RunUnixProgram({"/bin/rm", "-f", unixFolder + "/Fifo_1", unixFolder + "/Zero_1", unixFolder + "/Linked_1"});
        }
#endif
    }

    TempFolder folder;
    std::vector<SpecialFile> files;
    std::vector<std::string> regular;  // regular files, and links to them, that do open
#ifdef _WIN32
    HANDLE pipe = INVALID_HANDLE_VALUE;
    std::string unixFolder;  // the folder's Unix name under wine, else empty
#endif
};

int32_t Open(const std::string& name, int32_t mode) {
    std::string text = name;
    int32_t length = static_cast<int32_t>(text.size());
    return LineChannel(text.data(), length, mode);
}

int32_t ReadLength() {
    char text[ChannelBufferSize];
    int32_t length = -1;
    LineChannel(text, length, ChannelReadLine);
    return length;
}

void Close() {
    char unused[1] = "";
    int32_t length = 0;
    LineChannel(unused, length, ChannelClose);
}

TEST_F(SpecialFiles, AreNotOpenedForReadingOrWriting) {
    for (const SpecialFile& f : files) {
        // A regular file open before: a refused open must not leave its stream to read.
        ASSERT_EQ(Open(regular.back(), ChannelOpenRead), 0);
        int32_t result = Open(f.path, ChannelOpenRead);
        EXPECT_EQ(result, 1) << f.what;
        if (result == 1) {
            EXPECT_EQ(ReadLength(), 0) << f.what << ": no stream is left to read";
        }
        Close();
        EXPECT_EQ(Open(f.path, ChannelOpenWrite), 1) << f.what;
        Close();
    }
    for (const std::string& name : regular) {
        ASSERT_EQ(Open(name, ChannelOpenRead), 0) << name;
        EXPECT_EQ(ReadLength(), 4) << name;
        EXPECT_EQ(ReadLength(), 0) << name;
        Close();
    }
    EXPECT_EQ(ReadWholeFile(folder.File("Regular")), "1 2\n");
}

// The user is asked for the star's first file, as when it is missing.
TEST_F(SpecialFiles, AsFileOneAreAMissingFirstFile) {
    fs::path before = fs::current_path();
    fs::current_path(folder.path());
    for (const SpecialFile& f : files) {
        if (f.star.empty()) continue;
        ResetPoolForTests();
        PlotState state{};
        char title[TitleTextSize] = "Quillstar88";
        std::string commandLine = "Filter=Visual " + f.star;
        ParseOutcome outcome = ParseCommandLine(state, commandLine.data(), title);
        FinishStartup(state, outcome, title);
        EXPECT_EQ(std::string(title), "Please, create at least the file " + f.star + "_1 !") << f.what;
        EXPECT_EQ(state.seriesCount, 0) << f.what;
    }
    fs::current_path(before);
}

// Named on the command line or dropped, none of them is a star's file nor an export to read alone:
// the path names no star, and the parse of the definition stands; links to regular files do.
TEST_F(SpecialFiles, AsAPathNameNoStar) {
    for (const SpecialFile& f : files) {
        StarFiles star;
        EXPECT_FALSE(FindStarAt(f.path, star)) << f.what;
        if (!f.star.empty()) {
            EXPECT_FALSE(FindStarAt(f.star, star)) << f.what << ", as a star name";
        }
    }
    for (const std::string& name : regular) {
        StarFiles star;
        EXPECT_TRUE(FindStarAt(name, star)) << name;
    }
}

}  // namespace
