// The X11 window's keyboard in the Windows terms the core speaks: virtual-key codes, the typed
// character's low byte, a held key's auto-repeat as repeated key-downs (F5's left out, as are the
// F5 presses queued behind a reload but one).
#pragma once

#include <X11/Xlib.h>

// The display the keys come from, and whether it reports auto-repeat without releases.
void UseKeyboard(Display* display, bool detectableAutoRepeat);
void OnKeyPress(XEvent& event);
void OnKeyRelease(XEvent& event);
// The keys held when the window gets the focus or the pointer: a key let go while another window
// had the keyboard sent its release there.
void OnKeymap(XEvent& event);
