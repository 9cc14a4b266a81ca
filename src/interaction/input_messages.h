// The input share of the window procedure: its handlers, which the backends call, are declared in
// window/backend.h. It keeps the last mouse-button transition, which every interaction event
// carries.
#pragma once

#include <cstdint>

int32_t CurrentButtonState();

// No button transition seen, as at start-up. Tests only.
void ResetInputMessagesForTests();
// Puts back a button state taken earlier with CurrentButtonState(). Tests only.
void RestoreButtonStateForTests(int32_t buttonState);
