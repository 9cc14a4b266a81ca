#include "window/win32/file_drop.h"

#include <shellapi.h>

#include <string>

#include "window/backend.h"

void AcceptFileDrops(HWND window) { DragAcceptFiles(window, TRUE); }

void OpenDroppedFiles(HDROP drop) {
    // The name in the ANSI code page, as the command line and the C library's files name them.
    const UINT length = DragQueryFileA(drop, 0, nullptr, 0);
    std::string path(length, '\0');
    if (length > 0) DragQueryFileA(drop, 0, path.data(), length + 1);
    DragFinish(drop);
    if (length > 0) HandleFileDrop(path.c_str());
}
