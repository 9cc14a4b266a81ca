#include "xserver/private_x_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

PrivateXServer StartPrivateXServer() {
    PrivateXServer server;
    int channel[2];
    if (pipe(channel) != 0) return server;
    server.pid = fork();
    if (server.pid == 0) {
        close(channel[0]);
        std::string fd = std::to_string(channel[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(channel[1]);
    // Xvfb writes the number and its newline separately, and dies if the second write finds the
    // pipe closed: read up to the newline before closing it.
    std::string number;
    char c = 0;
    while (read(channel[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(channel[0]);
    if (!number.empty()) server.display = ":" + number;
    return server;
}

void StopPrivateXServer(PrivateXServer& server) {
    if (server.pid > 0) {
        kill(server.pid, SIGTERM);
        waitpid(server.pid, nullptr, 0);
    }
    server = PrivateXServer{};
}

namespace {

struct ServerForTheRun {
    PrivateXServer server = StartPrivateXServer();
    ~ServerForTheRun() { StopPrivateXServer(server); }
};

}  // namespace

const PrivateXServer& SharedPrivateXServer() {
    static ServerForTheRun run;
    return run.server;
}
