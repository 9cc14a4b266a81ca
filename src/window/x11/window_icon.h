// The X11 window's icon: the programs' icon in several sizes, for the window manager's title bar,
// task bar and window switcher.
#pragma once

#include <X11/Xlib.h>

// Sets _NET_WM_ICON on `window`: the 16, 32, 48, 64 and 128 pixel pictures of the icon (chosen in
// src/CMakeLists.txt), which the build turns into its table.
void SetWindowIcon(Display* display, Window window);
