// The words the backends and the interaction speak: Windows virtual-key codes, the button states
// of the mouse messages, the wheel's notch, and the interaction's event codes.
#pragma once

#include <cstdint>

// The virtual keys the program reads by key rather than by character.
enum VirtualKeyCode : int {
    KeyBackspace = 8,
    KeyShift = 16,
    KeyCapsLock = 20,
    KeyHome = 36,
    KeyLeft = 37,
    KeyUp = 38,
    KeyRight = 39,
    KeyDown = 40,
    KeyF1 = 112,
    KeyF5 = 116,
};

// Bit 0 always set, bit 1 for the right button, bit 2 while pressed.
enum ButtonState : int32_t { ButtonLeftUp = 1, ButtonRightUp = 3, ButtonLeftDown = 5, ButtonRightDown = 7 };

// One notch of the wheel in the delta of WM_MOUSEWHEEL (WHEEL_DELTA); a finer wheel sends parts of it.
constexpr int WheelNotch = 120;

enum InteractionEvent : int32_t {
    EventButton = 2,
    EventMove = 3,
    EventKey = 5,
    EventTimer = 6,
    EventWheelUp = 7,  // a notch away from the user
    EventWheelDown = 8,
};
