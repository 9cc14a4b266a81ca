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
    plotState.targetTimeMin = view.chosenTime ? view.timeFrom : plotState.dataRange.left;
    plotState.targetTimeMax = view.chosenTime ? view.timeTo : plotState.dataRange.right;
    plotState.targetMagMin = view.chosenMagnitude ? view.bright : plotState.dataRange.bottom;
    plotState.targetMagMax = view.chosenMagnitude ? view.faint : plotState.dataRange.top;
    plotState.rangeMode = 1;
    RefreshScene(plotState);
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
