// A status in the title bar: shown in place of the usual title until the next key, button press
// or size change puts the usual title back.
#pragma once

#include <string>

// The usual title: titleText, and with observers highlighted, who they are and how many of their
// observations the view shows: "... _ Observer ABC: 12 observations in view".
std::string UsualTitle();
// Shows the usual title again unless a status is shown: after the highlight changed.
void RefreshUsualTitle();

void ShowStatusTitle(const char* text);
// Puts the usual title back when a status is shown; does nothing otherwise.
void RestoreUsualTitle();
// After a rebuild: a scene that could not be held whole is never shown as if it were. The title
// says so while it lasts, and the usual title returns with the first scene held whole again.
// With observers highlighted the usual title is shown again after each rebuild, with their count.
void ReportSceneHeld(bool whole);

// No status shown, as at start-up; the title itself is the platform's. Tests only.
void ResetStatusTitleForTests();
