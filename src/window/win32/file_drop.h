// Files dropped onto the Windows window (WM_DROPFILES): the first one goes to HandleFileDrop.
#pragma once

#include <windows.h>

// Lets Explorer drop files onto `window` (WS_EX_ACCEPTFILES).
void AcceptFileDrops(HWND window);
// WM_DROPFILES: opens the first file of the drop and gives the drop back to the system.
void OpenDroppedFiles(HDROP drop);
