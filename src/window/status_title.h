// A status in the title bar: shown in place of the usual title (titleText) until the next key,
// button press or size change puts the usual title back.
#pragma once

void ShowStatusTitle(const char* text);
// Puts titleText back when a status is shown; does nothing otherwise.
void RestoreUsualTitle();
// After a rebuild: a scene that could not be held whole is never shown as if it were. The title
// says so while it lasts, and the usual title returns with the first scene held whole again.
void ReportSceneHeld(bool whole);

// No status shown, as at start-up; the title itself is the platform's. Tests only.
void ResetStatusTitleForTests();
