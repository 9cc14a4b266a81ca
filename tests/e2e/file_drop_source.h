// The source side of the X11 drag-and-drop protocol (XDND), as a file manager speaks it: files
// offered as text/uri-list and dropped at a point of the screen, onto whatever drop target is
// there (the X11 viewer's window, or a wine window, which wine turns into WM_DROPFILES).
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace e2e {

// The file URI of a path, its bytes escaped where a URI may not hold them
// ("/tmp/My Data/SS_Cyg_2" -> "file:///tmp/My%20Data/SS_Cyg_2").
std::string FileUri(const std::string& path);

// How the target answered a drop.
struct DropOutcome {
    bool targetFound = false;  // a window with XdndAware lies under the point
    bool accepted = false;     // it said at the position that it takes the files (XdndStatus)
    bool finished = false;     // it said that the drop is done (XdndFinished)
    bool taken = false;        // ... and that it took it
};

// Drags `uris` (each a line of the list) to root-window pixel (x, y) and drops them there, serving
// the target's request for the list; waits at most `seconds` for each answer.
DropOutcome DropUris(const std::vector<std::string>& uris, int rootX, int rootY, double seconds = 20.0);

}  // namespace e2e
