#include "window/status_title.h"

#include "startup/command_line.h"
#include "window/platform.h"

namespace {

constexpr char IncompleteSceneTitle[] = "Too many observations to draw: the picture shows part of them";

struct StatusTitle {
    bool statusShown = false;
    bool incompleteShown = false;
};

StatusTitle status;

}  // namespace

void ShowStatusTitle(const char* text) {
    ShowTitle(text);
    status.statusShown = true;
}

void RestoreUsualTitle() {
    if (!status.statusShown) return;
    status.statusShown = false;
    ShowTitle(titleText);
}

void ReportSceneHeld(bool whole) {
    if (!whole) {
        ShowStatusTitle(IncompleteSceneTitle);
        status.incompleteShown = true;
    } else if (status.incompleteShown) {
        RestoreUsualTitle();
        status.incompleteShown = false;
    }
}

void ResetStatusTitleForTests() { status = StatusTitle{}; }
