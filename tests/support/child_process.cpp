/*
 * Starts a program by fork and exec, optionally sending its output to files in a scratch folder,
 * and turns its end into an exit status. The constructor prepares the strings and the argument
 * vector in the parent; the child then sets itself up and executes. Running() and Wait() both pass
 * what waitpid reports to Collect(), after which the process id is no longer used. Captured text
 * is read back from the files on request.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/scratch_folder.h"

namespace {

std::string ReadCaptured(const ScratchFolder* folder, const char* name) {
    if (folder == nullptr) return std::string();
    std::ifstream in(folder->File(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// In the child only: between fork and exec, so nothing that allocates or throws.
void RedirectTo(int target, const char* path, int flags) {
    int fd = open(path, flags, 0600);
    if (fd < 0) _exit(126);
    // If the target was closed in the caller, open may return the target itself; closing it then
    // would undo the redirection.
    if (fd != target) {
        dup2(fd, target);
        close(fd);
    }
}

}  // namespace

ChildProcess::ChildProcess(const Command& command) {
    if (command.capture) captured_ = std::make_unique<ScratchFolder>();
    // Everything the child needs is made before the fork.
    const std::string out = captured_ ? captured_->File("out") : std::string();
    const std::string err = captured_ ? captured_->File("err") : std::string();
    std::vector<std::string> words = command.words;
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = command.environment;
    if (words.empty()) return;
    pid_ = fork();
    // The parent leaves here, also after a failed fork, whose -1 makes Running() false and Wait()
    // return -1.
    if (pid_ != 0) return;
    if (!command.folder.empty() && chdir(command.folder.c_str()) != 0) _exit(126);
    // putenv keeps the pointer, not a copy; the strings last until the exec because environment is
    // still in scope.
    for (std::string& setting : environment) putenv(setting.data());
    RedirectTo(0, "/dev/null", O_RDONLY);
    if (!out.empty()) {
        RedirectTo(1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        RedirectTo(2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    }
    // The caller's descriptors (its X connection, its pipes) stay with the caller.
    for (int fd = 3; fd < 256; ++fd) close(fd);
    // Dropped from the bounding set, they are not granted to root again by the exec. Without
    // CAP_SETPCAP (an ordinary user) the drop fails, and there is nothing to drop.
    if (command.permissionBitsApply) {
        for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    }
    if (command.beforeExec) command.beforeExec();
    execvp(argv[0], argv.data());
    _exit(127);
}

ChildProcess::~ChildProcess() {
    if (Running()) Stop(SIGKILL);
}

void ChildProcess::Collect(int status) {
    ended_ = true;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ChildProcess::Running() {
    if (ended_ || pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) Collect(status);
    return !ended_;
}

int ChildProcess::Wait() {
    if (!ended_ && pid_ > 0) {
        int status = 0;
        pid_t waited = 0;
        do waited = waitpid(pid_, &status, 0);
        while (waited < 0 && errno == EINTR);
        // Another failure of waitpid counts as ended too, with the status left at -1, so that no
        // later call waits or signals.
        if (waited == pid_) Collect(status);
        else ended_ = true;
    }
    return exitStatus_;
}

int ChildProcess::WaitFor(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (Running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Asked once more, since the program may have ended during the last sleep.
    return Running() ? -1 : exitStatus_;
}

void ChildProcess::Signal(int signal) {
    // Once collected, the id may belong to another process, so it gets no signal.
    if (!ended_ && pid_ > 0) kill(pid_, signal);
}

int ChildProcess::Stop(int signal) {
    Signal(signal);
    return Wait();
}

std::string ChildProcess::Output() const { return ReadCaptured(captured_.get(), "out"); }
std::string ChildProcess::Errors() const { return ReadCaptured(captured_.get(), "err"); }

RunResult RunCommand(Command command) {
    command.capture = true;
    ChildProcess child(command);
    RunResult result;
    result.exitStatus = child.Wait();
    result.out = child.Output();
    result.err = child.Errors();
    return result;
}
