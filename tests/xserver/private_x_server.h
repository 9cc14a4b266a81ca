// A private Xvfb for one test program: it picks a free display itself and reports its number.
#pragma once

#include <memory>
#include <string>

#include "support/child_process.h"

struct PrivateXServer {
    std::unique_ptr<ChildProcess> process;
    std::string display;  // ":N", empty when the server did not start
};

// Starts Xvfb with a 1280x1024 24-bit screen and waits until it accepts clients.
PrivateXServer StartPrivateXServer();
void StopPrivateXServer(PrivateXServer& server);
// One server for the whole test program: started on first use, stopped when the program ends.
const PrivateXServer& SharedPrivateXServer();
