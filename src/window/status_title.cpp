#include "window/status_title.h"

#include "startup/command_line.h"
#include "window/platform.h"

namespace {

bool statusShown = false;

}  // namespace

void ShowStatusTitle(const char* text) {
    ShowTitle(text);
    statusShown = true;
}

void RestoreUsualTitle() {
    if (!statusShown) return;
    statusShown = false;
    ShowTitle(titleText);
}

void ResetStatusTitleForTests() { statusShown = false; }
