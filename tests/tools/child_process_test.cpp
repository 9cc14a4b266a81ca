// The process runner the tools' and end-to-end tests start programs with: words reach the program
// as they are (no shell between), the environment additions and the start folder hold, both
// outputs are kept apart, and the exit status is the program's.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/child_process.h"
#include "support/scratch_folder.h"

namespace {

// Prints its first argument, the variable LUMICURVE_PROBE and the folder, each on a line; one
// line on standard error; exits with its second argument.
const std::string Script = "printf '%s\\n' \"$1\" \"$LUMICURVE_PROBE\" \"$(pwd -P)\"; echo to-errors >&2; exit \"$2\"";

TEST(ChildProcess, RunsTheWordsAsGivenInItsFolderWithTheAddedEnvironment) {
    ScratchFolder folder;
    const std::string word = "two words, $HOME, 'quotes\" and `ticks`";
    RunResult run = RunCommand({{"sh", "-c", Script, "sh", word, "3"}, folder.path().string(), {"LUMICURVE_PROBE=a b"}});
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(run.out, word + "\na b\n" + std::filesystem::canonical(folder.path()).string() + "\n");
    EXPECT_EQ(run.err, "to-errors\n");
}

TEST(ChildProcess, SaysWhenTheProgramOrTheFolderIsMissing) {
    EXPECT_EQ(RunCommand({{"lumicurve-no-such-program"}}).exitStatus, 127);
    EXPECT_EQ(RunCommand({{"true"}, "/nonexistent-folder-of-lumicurve"}).exitStatus, 126);
}

// Root writes into a read-only file; without the capabilities that override permission bits it
// is refused as any other user is.
TEST(ChildProcess, PermissionBitsApplyWhenAsked) {
    ScratchFolder folder;
    folder.Write("read-only", "kept\n");
    std::filesystem::permissions(folder.File("read-only"), std::filesystem::perms::owner_read);
    for (bool bitsApply : {true, false}) {
        SCOPED_TRACE(bitsApply ? "bits apply" : "root");
        Command command({"sh", "-c", "echo written > read-only"}, folder.path().string());
        command.permissionBitsApply = bitsApply;
        RunResult run = RunCommand(command);
        EXPECT_EQ(run.exitStatus, bitsApply || getuid() != 0 ? 2 : 0) << run.err;
    }
}

TEST(ChildProcess, AStoppedProgramEndsBySignal) {
    ChildProcess sleeper({{"sleep", "30"}});
    EXPECT_TRUE(sleeper.Running());
    EXPECT_EQ(sleeper.Stop(SIGTERM), -1);
    EXPECT_FALSE(sleeper.Running());
}

}  // namespace
