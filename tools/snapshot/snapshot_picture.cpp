#include "snapshot/snapshot_picture.h"

#include "base/plot_state.h"
#include "snapshot/offscreen.h"
#include "window/backend.h"
#include "window/view.h"

namespace {

// Replaces the first view's time or magnitude range, or both, and rebuilds the scene, as the viewer
// does when it commits to a view: the target window is the data range of mode 1.
void ShowChosenRange(const SnapshotView& view) {
    if (!view.chosenTime && !view.chosenMagnitude) return;
    UnitRect range = plotState.dataRange;
    if (view.chosenTime) {
        range.left = view.timeFrom;
        range.right = view.timeTo;
    }
    if (view.chosenMagnitude) {
        range.bottom = view.bright;
        range.top = view.faint;
    }
    ShowDataRange(plotState, range);
}

}  // namespace

bool DrawSnapshot(const SnapshotView& view, std::vector<unsigned char>& rgb, std::string& error) {
    OffscreenTarget target;
    if (!OpenOffscreen(target, view.width, view.height, error)) {
        CloseOffscreen(target);
        return false;
    }
    HandleCreate();
    HandleSize(false, view.width, view.height);
    ShowChosenRange(view);
    PaintWindow();
    rgb = ReadFrame(target);
    CloseOffscreen(target);
    return true;
}
