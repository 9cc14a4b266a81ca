// The picture lumicurve-snapshot writes: the viewer's first frame of the star that StartViewer
// loaded, drawn offscreen at a chosen client size and, when asked, over a chosen range.
#pragma once

#include <string>
#include <vector>

struct SnapshotView {
    int width = 0;
    int height = 0;
    bool chosenTime = false;
    double timeFrom = 0.0;
    double timeTo = 0.0;
    bool chosenMagnitude = false;
    double bright = 0.0;
    double faint = 0.0;
};

// Opens an offscreen context of the view's size and runs the window core's create, first size and
// paint on it, as the viewer's window does, with the chosen range committed to between size and
// paint; the scene goes to the painter in use. `rgb` then holds the frame, top row first. On
// failure false, with the reason in `error`.
bool DrawSnapshot(const SnapshotView& view, std::vector<unsigned char>& rgb, std::string& error);
