// Starting a program as a test or a benchmark needs it: an argument vector (no shell), the
// variables added to the caller's environment, the folder it starts in, and what it writes kept
// for the caller. POSIX only (fork and exec): the programs that start others run on Linux.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ScratchFolder;

struct Command {
    Command() = default;
    Command(std::vector<std::string> programAndArguments, std::string startFolder = std::string(),
            std::vector<std::string> added = {})
        : words(std::move(programAndArguments)), folder(std::move(startFolder)), environment(std::move(added)) {}

    std::vector<std::string> words;        // the program first, looked up in PATH as a shell would
    std::string folder;                    // where it starts; empty for the caller's own folder
    std::vector<std::string> environment;  // "NAME=value" entries added to the caller's
    // Keeps standard output and error in files, read with Output() and Errors(); otherwise the
    // program writes to the caller's. Standard input is /dev/null either way.
    bool capture = false;
    // The tests run as root, whom permission bits do not stop. With this set the program runs
    // without the capabilities that override them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH,
    // CAP_FOWNER), so that a file or folder refuses it as it refuses any other user; it is still
    // root, the owner of the tests' scratch folders. A test run by an ordinary user has none of
    // them to give up.
    bool permissionBitsApply = false;
    // Runs in the new process just before the program replaces it (after the folder is entered).
    std::function<void()> beforeExec;
};

// A started program. Its end is collected once, by Running(), Wait() or the destructor.
class ChildProcess {
public:
    // A program that cannot be executed ends with status 127, one whose folder cannot be entered
    // with 126.
    explicit ChildProcess(const Command& command);
    // Kills the program with SIGKILL if it still runs, and collects its end.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Collects the end without waiting for it.
    bool Running();
    // Waits for the end and returns the exit status, -1 for a signal (or no process).
    int Wait();
    // Waits at most `seconds`; -1 also when it still runs then.
    int WaitFor(double seconds);
    // SIGSTOP, SIGCONT, SIGTERM ...; nothing once the end is collected.
    void Signal(int signal);
    // `signal`, then waits for the end.
    int Stop(int signal = SIGKILL);

    // What the program has written so far, when its output is captured.
    std::string Output() const;
    std::string Errors() const;

private:
    void Collect(int status);
    pid_t pid_ = -1;
    bool ended_ = false;
    int exitStatus_ = -1;
    std::unique_ptr<ScratchFolder> captured_;
};

struct RunResult {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// Runs the program to its end with its output captured.
RunResult RunCommand(Command command);
