// What the core asks of a window system. Each backend (Win32, X11) implements these; tests link a
// recording double.
#pragma once

// Invalidate the whole client area without erasing, so that one paint follows the pending input.
void RequestRepaint();
// Timer 1 of the window: a tick every `periodMs` milliseconds until StopTimer.
void StartTimer(int periodMs);
void StopTimer();
// Show the back buffer.
void PresentFrame();
// Set the text of the window's title bar; the window class keeps the name it was registered with.
void ShowTitle(const char* text);
