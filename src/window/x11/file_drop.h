// Files dropped onto the X11 window: the target's side of the XDND protocol (version 5), offering
// to copy text/uri-list. The first local file of a drop goes to HandleFileDrop.
#pragma once

#include <X11/Xlib.h>

// Marks `window` as a drop target (XdndAware) and keeps the display and window for the drops.
void AcceptFileDrops(Display* display, Window window);
// A client message of the protocol (XdndEnter, XdndPosition, XdndLeave, XdndDrop) from a drag
// source; false for any other client message.
bool HandleDropMessage(const XClientMessageEvent& message);
// The reply to the drop's request for its text/uri-list: the list read, the source told that the
// drop is done, and its first file opened.
void HandleDropSelection(const XSelectionEvent& selection);
