/*
 * Launches Xvfb as a child process, polls its captured output for the display number and returns
 * the process and the display name together. A start that fails still returns a struct, so callers
 * tell success by a display that is not empty. The shared server is a function-local static whose
 * destructor stops the process.
 */
#include "xserver/private_x_server.h"

#include <chrono>
#include <cstdio>
#include <thread>

PrivateXServer StartPrivateXServer() {
    PrivateXServer server;
    // The server writes its display number, then a newline, to standard output once it accepts
    // clients.
    Command command;
    command.words = {"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"};
    command.capture = true;
    server.process = std::make_unique<ChildProcess>(command);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string said;
    while (server.process->Running() && std::chrono::steady_clock::now() < deadline) {
        said = server.process->Output();
        // The number is complete only at the newline; without this test, 12 could be taken for 1.
        if (said.find('\n') != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (said.find('\n') != std::string::npos) {
        // Output "99\n" becomes ":99".
        server.display = ":" + said.substr(0, said.find('\n'));
    } else {
        std::fprintf(stderr, "Xvfb did not report a display:\n%s\n", server.process->Errors().c_str());
        server.process->Stop();
    }
    return server;
}

void StopPrivateXServer(PrivateXServer& server) {
    // The reset below leaves process null, so a second call stops nothing.
    if (server.process) server.process->Stop(SIGTERM);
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
