/*
 * Composes the usual title and tracks whether a status stands in its place. The usual title is
 * built anew from titleText and the highlighted observers whenever it is shown, so a refresh
 * skipped during a status loses nothing.
 */
#include "window/status_title.h"

#include "base/plot_state.h"
#include "plot/observer_highlight.h"
#include "plot/view_options.h"
#include "startup/command_line.h"
#include "window/platform.h"

namespace {

constexpr char IncompleteSceneTitle[] = "Too many observations to draw: the picture shows part of them";

struct StatusTitle {
    bool statusShown = false;
    // Kept apart from statusShown: a status put away by RestoreUsualTitle leaves this set until a
    // scene is held whole.
    bool incompleteShown = false;
};

StatusTitle status;

void ShowUsualTitle() {
    const std::string title = UsualTitle();
    ShowTitle(title.c_str());
}

}  // namespace

std::string UsualTitle() {
    const std::vector<std::string>& observers = CurrentViewOptions().observers;
    if (observers.empty()) return titleText;
    const int64_t inView = HighlightedInView(plotState, observers, nullptr);
    // The two plurals are independent: two observers with one observation between them give
    // "Observers" and "1 observation".
    return std::string(titleText) + (observers.size() == 1 ? " _ Observer " : " _ Observers ") +
           ObserverList(observers) + ": " + std::to_string(inView) + (inView == 1 ? " observation" : " observations") +
           " in view";
}

void RefreshUsualTitle() {
    if (!status.statusShown) ShowUsualTitle();
}

void ShowStatusTitle(const char* text) {
    ShowTitle(text);
    status.statusShown = true;
}

void RestoreUsualTitle() {
    if (!status.statusShown) return;
    status.statusShown = false;
    ShowUsualTitle();
}

void ReportSceneHeld(bool whole) {
    if (!whole) {
        ShowStatusTitle(IncompleteSceneTitle);
        status.incompleteShown = true;
    } else if (status.incompleteShown) {
        // Does nothing when the message was already put away; the flag is cleared either way.
        RestoreUsualTitle();
        status.incompleteShown = false;
    } else if (!CurrentViewOptions().observers.empty()) {
        // The count of the highlighted observations follows the view.
        RefreshUsualTitle();
    }
}

void ResetStatusTitleForTests() { status = StatusTitle{}; }
