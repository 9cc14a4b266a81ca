// Everything a backend (the Win32 window procedure, the X11 event loop) sees of the core: the
// platform operations it implements, the handlers it turns its own events into, the key and button
// codes those speak, and the start-up sequence that every program runs in this order:
//
//   1. StartViewer, before any window exists: the command line parsed, the scene set to be drawn
//      in batches, and the star's files being read on a thread of their own. WindowTitle() then
//      holds the title, and the window is created at InitialWindowWidth() x InitialWindowHeight().
//   2. The window and its rendering context created and made current, while the files are read;
//      then HandleCreate, which waits for them (and shows the title again should the first file
//      have come or gone meanwhile).
//   3. HandleSize with the first client size, which builds the first scene; then a paint.
//
// Between 1 and HandleCreate a backend calls nothing of the core but WindowTitle and the initial
// size.
//
// Input follows the Windows semantics the program is defined by: virtual-key codes, the low byte
// of a typed character, pointer positions in client pixels with rows counted from the top, pointer
// events only over the client area, one paint after the pending input, timer ticks between other
// events, one thread.
#pragma once

#include <cstdint>

#include "base/input_codes.h"
#include "window/platform.h"
#include "window/program_usage.h"
#include "window/uri_list.h"

void StartViewer(char* commandLine);
const char* WindowTitle();
int InitialWindowWidth();
int InitialWindowHeight();

// The lifecycle: WM_CREATE (after the rendering context was made current), WM_SIZE (`minimised`
// for size type 1, else a size change to the client size in pixels), WM_PAINT (between the
// platform's begin and end of painting).
void HandleCreate();
void HandleSize(bool minimised, int width, int height);
void PaintWindow();

// The input: F1 ends the process at once with status 0, F5 reads the star again, the arrows, Home
// and Backspace move the view; a typed P saves the view as a picture. Each F5 reads the whole
// star: a backend passes on no auto-repeated F5, and of the F5 presses that wait in its queue when
// a reload ends, only one.
void HandleKeyDown(int virtualKey);
void HandleKeyUp(int virtualKey);
void HandleTypedChar(unsigned characterCode);
void HandleTimerTick();
void HandlePointerMove(unsigned pixelX, unsigned pixelY);
// At every move, before HandlePointerMove: whether the move's message says the right button is
// held. A drag whose button was let go outside the window, where no release reaches the program,
// ends here as a release at the last point inside would have ended it.
void HandleRightButtonHeld(bool held);
// `transition` is ButtonLeftDown, ButtonLeftUp, ButtonRightDown or ButtonRightUp.
void HandleButton(int32_t transition, unsigned pixelX, unsigned pixelY);
// The wheel turned with the pointer over the client area: `delta` as WM_MOUSEWHEEL gives it,
// WheelNotch (120) a notch away from the user, less from a finer wheel, negative towards the user.
void HandleWheel(int delta, unsigned pixelX, unsigned pixelY);
// The middle button, which shows the observation under the pointer while held: call it at its
// press (held) and release, and at every move, after HandlePointerMove, with whether it is held.
void HandleMiddleButton(bool held, unsigned pixelX, unsigned pixelY);
// A file dropped onto the window (the first, when several were): opened as the command line would
// name it by its path, with the band option and the options the program was started with, in a
// fresh first view; F5 then reads it again. `path` is as the platform names files (ANSI on
// Windows, the file system's bytes on Linux).
void HandleFileDrop(const char* path);
