// WriteFileSafely on regular files, missing folders and, on Linux, the special files a user can
// name as a target: a device that refuses writes, a FIFO, a link to either.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "files/safe_write.h"
#include "support/test_files.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

// The names in `folder`, so that a test sees any temporary file left behind.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct RegularCase {
    const char* what;
    bool existsBefore;
    bool replace;
    bool succeeds;
    const char* contentAfter;
};

TEST(WriteFileSafely, RegularTargets) {
    const RegularCase cases[] = {
        {"a new file", false, true, true, "new bytes"},
        {"a new file, not replacing", false, false, true, "new bytes"},
        {"an existing file, replaced", true, true, true, "new bytes"},
        {"an existing file, kept", true, false, false, "old bytes"},
    };
    for (const RegularCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        if (c.existsBefore) folder.Write("out.csv", "old bytes");
        std::string reason = "untouched";
        bool written = WriteFileSafely(folder.File("out.csv"), "new bytes", c.replace, reason);
        EXPECT_EQ(written, c.succeeds);
        EXPECT_EQ(reason, c.succeeds ? "untouched" : std::strerror(EEXIST));
        EXPECT_EQ(ReadWholeFile(folder.File("out.csv")), c.contentAfter);
        EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"out.csv"});
    }
}

TEST(WriteFileSafely, WritesBytesUnchanged) {
    TempFolder folder;
    std::string bytes("line\r\nnul\0end\n\x1a tail", 20);
    std::string reason;
    ASSERT_TRUE(WriteFileSafely(folder.File("out.bin"), bytes, true, reason)) << reason;
    EXPECT_EQ(ReadWholeFile(folder.File("out.bin")), bytes);
    ASSERT_TRUE(WriteFileSafely(folder.File("empty"), "", true, reason)) << reason;
    EXPECT_TRUE(fs::exists(folder.File("empty")));
    EXPECT_EQ(fs::file_size(folder.File("empty")), 0u);
}

TEST(WriteFileSafely, MissingFolderGivesTheSystemsReason) {
    TempFolder folder;
    std::string reason;
    EXPECT_FALSE(WriteFileSafely(folder.File("no-such-folder/out.csv"), "bytes", true, reason));
    EXPECT_EQ(reason, std::strerror(ENOENT));
    EXPECT_TRUE(Names(folder.path()).empty());
}

TEST(WriteFileSafely, FolderAsTargetIsRefusedAndKept) {
    TempFolder folder;
    fs::create_directory(folder.File("star_2"));
    folder.Write("star_2/inside", "kept");
    std::string reason;
    EXPECT_FALSE(WriteFileSafely(folder.File("star_2"), "bytes", true, reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(fs::is_directory(folder.File("star_2")));
    EXPECT_EQ(ReadWholeFile(folder.File("star_2/inside")), "kept");
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"star_2"});
}

// Staged files stay out of sight until committed: the earlier file is whole until then, and a
// discarded one leaves nothing behind.
TEST(StagedFile, TargetChangesOnlyOnCommit) {
    TempFolder folder;
    folder.Write("star_1", "old star_1");
    std::string reason;
    StagedFile first;
    StagedFile second;
    ASSERT_TRUE(StageFile(folder.File("star_1"), "new star_1", true, first, reason)) << reason;
    ASSERT_TRUE(StageFile(folder.File("star_2"), "new star_2", true, second, reason)) << reason;
    EXPECT_EQ(ReadWholeFile(folder.File("star_1")), "old star_1");
    EXPECT_FALSE(fs::exists(folder.File("star_2")));
    EXPECT_EQ(Names(folder.path()).size(), 3u);
    ASSERT_TRUE(CommitStagedFile(first, reason)) << reason;
    DiscardStagedFile(second);
    EXPECT_EQ(ReadWholeFile(folder.File("star_1")), "new star_1");
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"star_1"});
}

// Counts the writer's renames and fails the chosen one (and, when asked, every one after it) as a
// file of another user in a sticky folder, or an immutable file, fails it.
struct RenameFaults {
    int renames = 0;
    int failing = 0;
    bool fromThenOn = false;
};
RenameFaults faults;

bool FaultyRename(const char* from, const char* to, bool replace) {
    ++faults.renames;
    if (faults.renames == faults.failing || (faults.fromThenOn && faults.renames > faults.failing)) {
        errno = EPERM;
        return false;
    }
    return SystemRename(from, to, replace);
}

// Three earlier files and two new ones: the earlier files are moved aside first, in order, then
// the five new ones in, eight renames.
constexpr int EarlierFiles = 3;
constexpr int SeriesFiles = 5;

std::string SeriesName(int k) { return "star_" + std::to_string(k + 1); }

std::vector<StagedFile> StageSeries(const TempFolder& folder) {
    for (int k = 0; k < EarlierFiles; ++k) folder.Write(SeriesName(k), "earlier " + SeriesName(k));
    std::vector<StagedFile> files(SeriesFiles);
    std::string reason;
    for (int k = 0; k < SeriesFiles; ++k) {
        EXPECT_TRUE(StageFile(folder.File(SeriesName(k)), "new " + SeriesName(k), true, files[k], reason)) << reason;
    }
    return files;
}

TEST(CommitStagedFiles, PutsEveryFileInPlaceAndRemovesTheEarlierOnes) {
    TempFolder folder;
    std::vector<StagedFile> files = StageSeries(folder);
    std::size_t failed = 99;
    std::string reason;
    ASSERT_TRUE(CommitStagedFiles(files, failed, reason)) << reason;
    std::vector<std::string> expected;
    for (int k = 0; k < SeriesFiles; ++k) {
        EXPECT_EQ(ReadWholeFile(folder.File(SeriesName(k))), "new " + SeriesName(k));
        expected.push_back(SeriesName(k));
    }
    EXPECT_EQ(Names(folder.path()), expected);
}

// A failure at any one rename leaves every target as it was, and nothing beside them. When every
// rename from then on fails too, so that nothing can be moved back, each file is where its fields
// say: the new file at the target, or the earlier one there, or the earlier one aside.
TEST(CommitStagedFiles, FailureAtAnyRenamePutsEveryFileBack) {
    const int renames = EarlierFiles + SeriesFiles;
    for (bool fromThenOn : {false, true}) {
        for (int failing = 1; failing <= renames; ++failing) {
            SCOPED_TRACE("rename " + std::to_string(failing) + (fromThenOn ? " and every one after it" : " alone"));
            TempFolder folder;
            std::vector<StagedFile> files = StageSeries(folder);
            faults = RenameFaults{0, failing, fromThenOn};
            SetRenameFunction(FaultyRename);
            std::size_t failed = 99;
            std::string reason;
            bool committed = CommitStagedFiles(files, failed, reason);
            SetRenameFunction(nullptr);
            EXPECT_FALSE(committed);
            EXPECT_EQ(reason, std::strerror(EPERM));
            EXPECT_EQ(failed, static_cast<std::size_t>(failing <= EarlierFiles ? failing - 1 : failing - 1 - EarlierFiles));

            std::vector<std::string> expected;
            for (int k = 0; k < SeriesFiles; ++k) {
                SCOPED_TRACE(SeriesName(k));
                const StagedFile& file = files[k];
                const bool earlier = k < EarlierFiles;
                if (!fromThenOn) {
                    EXPECT_FALSE(file.newInPlace);
                    EXPECT_FALSE(file.earlierAside);
                }
                EXPECT_TRUE(!file.earlierAside || earlier);
                std::string atTarget = file.newInPlace ? "new " : earlier && !file.earlierAside ? "earlier " : "";
                if (!atTarget.empty()) {
                    EXPECT_EQ(ReadWholeFile(folder.File(SeriesName(k))), atTarget + SeriesName(k));
                    expected.push_back(SeriesName(k));
                }
                if (file.earlierAside) {
                    EXPECT_EQ(ReadWholeFile(file.aside), "earlier " + SeriesName(k));
                    expected.push_back(fs::path(file.aside).filename().string());
                }
            }
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(Names(folder.path()), expected) << "nothing else is left";
        }
    }
}

#ifndef _WIN32

TEST(WriteFileSafely, FolderAsTargetGivesTheSystemsReason) {
    TempFolder folder;
    fs::create_directory(folder.File("star_2"));
    std::string reason;
    EXPECT_FALSE(WriteFileSafely(folder.File("star_2"), "bytes", true, reason));
    EXPECT_EQ(reason, std::strerror(EISDIR));
}

// A full device (/dev/full refuses every write with ENOSPC), named directly, through a link and as
// a node of its own: the write fails with the device's reason and the node stays where it was.
TEST(WriteFileSafely, DeviceThatRefusesWritesSurvives) {
    TempFolder folder;
    fs::create_symlink("/dev/full", folder.File("link"));
    bool haveNode = mknod(folder.File("node").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    for (const char* name : {"link", "node"}) {
        if (std::string(name) == "node" && !haveNode) continue;  // creating device nodes needs root
        SCOPED_TRACE(name);
        std::string reason;
        EXPECT_FALSE(WriteFileSafely(folder.File(name), std::string(70000, 'x'), true, reason));
        EXPECT_EQ(reason, std::strerror(ENOSPC));
        struct stat after;
        ASSERT_EQ(stat(folder.File(name).c_str(), &after), 0);
        EXPECT_TRUE(S_ISCHR(after.st_mode));
    }
    EXPECT_TRUE(fs::is_symlink(folder.File("link")));
    EXPECT_EQ(Names(folder.path()).size(), haveNode ? 2u : 1u);
}

TEST(WriteFileSafely, ExistingSpecialFileIsNotOverwrittenWithoutReplace) {
    TempFolder folder;
    fs::create_symlink("/dev/null", folder.File("link"));
    std::string reason;
    EXPECT_FALSE(WriteFileSafely(folder.File("link"), "bytes", false, reason));
    EXPECT_EQ(reason, std::strerror(EEXIST));
    EXPECT_TRUE(fs::is_symlink(folder.File("link")));
}

// A FIFO, named directly and through a link: the reader gets the bytes, the FIFO stays.
TEST(WriteFileSafely, FifoReceivesTheBytesAndSurvives) {
    TempFolder folder;
    ASSERT_EQ(mkfifo(folder.File("fifo").c_str(), 0600), 0);
    fs::create_symlink(folder.File("fifo"), folder.File("link"));
    const std::string bytes(200000, 'f');  // more than a pipe holds, so the writer waits for the reader
    for (const char* name : {"fifo", "link"}) {
        SCOPED_TRACE(name);
        std::string received;
        std::thread reader([&] { received = ReadWholeFile(folder.File("fifo")); });
        std::string reason;
        bool written = WriteFileSafely(folder.File(name), bytes, true, reason);
        reader.join();
        EXPECT_TRUE(written) << reason;
        EXPECT_EQ(received, bytes);
        EXPECT_TRUE(fs::is_fifo(folder.File("fifo")));
    }
    EXPECT_TRUE(fs::is_symlink(folder.File("link")));
    EXPECT_EQ(Names(folder.path()), (std::vector<std::string>{"fifo", "link"}));
}

// /dev/fd/N is the program's own descriptor: a pipe gets the bytes, and a file opened for
// appending is appended to, not replaced by a new file.
TEST(WriteFileSafely, OwnDescriptorIsWrittenInto) {
    TempFolder folder;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::string reason;
    EXPECT_TRUE(WriteFileSafely("/dev/fd/" + std::to_string(ends[1]), "through the pipe", true, reason)) << reason;
    close(ends[1]);
    char received[64] = {};
    EXPECT_EQ(read(ends[0], received, sizeof received), 16);
    EXPECT_STREQ(received, "through the pipe");
    close(ends[0]);

    folder.Write("log", "earlier lines\n");
    int log = open(folder.File("log").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(log, 0);
    EXPECT_TRUE(WriteFileSafely("/dev/fd/" + std::to_string(log), "appended", true, reason)) << reason;
    close(log);
    EXPECT_EQ(ReadWholeFile(folder.File("log")), "earlier lines\nappended");
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"log"});
}

// A link to a regular file is written through: the link stays a link, the file it names changes.
TEST(WriteFileSafely, LinkToRegularFileIsWrittenThrough) {
    TempFolder folder;
    folder.Write("real.csv", "old bytes");
    fs::create_symlink(folder.File("real.csv"), folder.File("link.csv"));
    std::string reason;
    ASSERT_TRUE(WriteFileSafely(folder.File("link.csv"), "new bytes", true, reason)) << reason;
    EXPECT_TRUE(fs::is_symlink(folder.File("link.csv")));
    EXPECT_EQ(ReadWholeFile(folder.File("real.csv")), "new bytes");
    EXPECT_EQ(Names(folder.path()), (std::vector<std::string>{"link.csv", "real.csv"}));
}

// A link is never replaced. A dangling one is written through to the name its chain of links ends
// in, relative names read from the folder of the link that holds them; one that cannot lead to a
// file (a loop, a missing folder, a descriptor the program does not hold) is refused and stays.
TEST(WriteFileSafely, LinkIsNeverReplaced) {
    constexpr int ClosedDescriptor = 999;
    ASSERT_EQ(fcntl(ClosedDescriptor, F_GETFD), -1);
    struct Link {
        std::string name, target;  // "{}" in the target stands for the test's folder
    };
    struct Case {
        const char* what;
        std::string written;  // the name written to
        std::vector<Link> links;
        std::string holder;  // the file that holds the bytes after the write; empty when refused
        int error;
    };
    const Case cases[] = {
        {"a dangling link", "out", {{"out", "target"}}, "target", 0},
        {"an absolute dangling link", "out", {{"out", "{}/sub/target"}}, "sub/target", 0},
        {"a chain of links", "out", {{"out", "sub/middle"}, {"sub/middle", "../target"}}, "target", 0},
        {"a link in a folder", "sub/out", {{"sub/out", "../target"}}, "target", 0},
        {"a link into a missing folder", "out", {{"out", "missing/target"}}, "", ENOENT},
        {"a loop", "out", {{"out", "sub/other"}, {"sub/other", "../out"}}, "", ELOOP},
        {"a link to itself", "out", {{"out", "out"}}, "", ELOOP},
        {"a link to a descriptor the program does not hold", "out",
         {{"out", "/dev/fd/" + std::to_string(ClosedDescriptor)}}, "", EBADF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        fs::create_directory(folder.File("sub"));
        std::vector<std::string> namesAfter = {"sub"};
        for (const Link& link : c.links) {
            std::string target = link.target;
            if (target.compare(0, 2, "{}") == 0) target = folder.path().string() + target.substr(2);
            fs::create_symlink(target, folder.File(link.name));
            namesAfter.push_back(link.name);
        }
        std::string reason;
        bool written = WriteFileSafely(folder.File(c.written), "new bytes", true, reason);
        if (c.holder.empty()) {
            EXPECT_FALSE(written);
            EXPECT_EQ(reason, std::strerror(c.error));
        } else {
            EXPECT_TRUE(written) << reason;
            EXPECT_EQ(ReadWholeFile(folder.File(c.holder)), "new bytes");
            namesAfter.push_back(c.holder);
        }
        for (const Link& link : c.links) EXPECT_TRUE(fs::is_symlink(folder.File(link.name))) << link.name;
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
            names.push_back(entry.path().lexically_relative(folder.path()).string());
        }
        std::sort(names.begin(), names.end());
        std::sort(namesAfter.begin(), namesAfter.end());
        EXPECT_EQ(names, namesAfter) << "nothing else is left";
    }
}

// A descriptor the program does not hold is not a file to create.
TEST(WriteFileSafely, ClosedOwnDescriptorIsRefused) {
    ASSERT_EQ(fcntl(999, F_GETFD), -1);
    std::string reason;
    EXPECT_FALSE(WriteFileSafely("/dev/fd/999", "bytes", true, reason));
    EXPECT_EQ(reason, std::strerror(EBADF));
}

TEST(WriteFileSafely, ReplacedFileKeepsItsMode) {
    TempFolder folder;
    folder.Write("script", "old");
    ASSERT_EQ(chmod(folder.File("script").c_str(), 0751), 0);
    std::string reason;
    ASSERT_TRUE(WriteFileSafely(folder.File("script"), "new", true, reason)) << reason;
    struct stat after;
    ASSERT_EQ(stat(folder.File("script").c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0751u);
}

// A dangling link is a name that is taken: without replace it is not written through.
TEST(WriteFileSafely, DanglingLinkIsNotReplacedWithoutReplace) {
    TempFolder folder;
    fs::create_symlink(folder.File("nowhere"), folder.File("link"));
    std::string reason;
    EXPECT_FALSE(WriteFileSafely(folder.File("link"), "bytes", false, reason));
    EXPECT_EQ(reason, std::strerror(EEXIST));
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"link"});
}

#endif

}  // namespace
