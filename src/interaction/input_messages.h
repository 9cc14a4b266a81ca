// The input share of the window procedure. Each backend turns its own events into these calls,
// with Windows virtual-key codes and the client-area pixel position (rows counted from the top).
#pragma once

#include <cstdint>

extern int32_t buttonState;

constexpr int KeyShift = 16;
constexpr int KeyCapsLock = 20;
constexpr int KeyF1 = 112;
constexpr int KeyF5 = 116;

void HandleKeyDown(int virtualKey);  // F1 ends the process at once with status 0; F5 reads the star again
void HandleKeyUp(int virtualKey);
void HandleTypedChar(unsigned characterCode);  // the low byte is taken; P saves the view as a picture
void HandleTimerTick();
void HandlePointerMove(unsigned pixelX, unsigned pixelY);
// `state` is ButtonLeftDown, ButtonLeftUp, ButtonRightDown or ButtonRightUp.
void HandleButton(int32_t state, unsigned pixelX, unsigned pixelY);
// The middle button, which shows the observation under the pointer while held: call it at its
// press (held) and release, and at every move, after HandlePointerMove, with whether it is held.
void HandleMiddleButton(bool held, unsigned pixelX, unsigned pixelY);
