// The words the backends and the interaction speak: Windows virtual-key codes, the button states
// of the mouse messages, and the interaction's event codes.
#pragma once

#include <cstdint>

constexpr int KeyShift = 16;
constexpr int KeyCapsLock = 20;
constexpr int KeyF1 = 112;
constexpr int KeyF5 = 116;

// Bit 0 always set, bit 1 for the right button, bit 2 while pressed.
enum ButtonState : int32_t { ButtonLeftUp = 1, ButtonRightUp = 3, ButtonLeftDown = 5, ButtonRightDown = 7 };

enum InteractionEvent : int32_t { EventButton = 2, EventMove = 3, EventKey = 5, EventTimer = 6 };
