#include "window/x11/window_icon.h"

#include <X11/Xatom.h>

#include <cstdint>
#include <iterator>
#include <vector>

namespace {

// WindowIconTable: written by the build from packaging/icon/lumicurve-N.png.
#include "window_icon_table.inc"

}  // namespace

void SetWindowIcon(Display* display, Window window) {
    // Xlib takes the 32-bit items of a property as longs, whatever the width of long.
    std::vector<unsigned long> items(std::begin(WindowIconTable), std::end(WindowIconTable));
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()), static_cast<int>(items.size()));
}
