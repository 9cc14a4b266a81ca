// A status in the title bar: shown in place of the usual title (titleText) until the next key,
// button press or size change puts the usual title back.
#pragma once

void ShowStatusTitle(const char* text);
// Puts titleText back when a status is shown; does nothing otherwise.
void RestoreUsualTitle();

// No status shown, as at start-up; the title itself is the platform's. Tests only.
void ResetStatusTitleForTests();
