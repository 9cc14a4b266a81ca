/*
 * Keeps the window's sizes and turns them into the PlotUnits shown. The first size becomes the
 * reference; later sizes show more or fewer units at the same scale instead of stretching the
 * picture. Changes of view set the range in the state, and RefreshScene then rebuilds, sets the
 * projection and asks for a paint, which uses the projection remembered here.
 */
#include "window/view.h"

#include "draw/gl.h"
#include "draw/scene.h"
#include "plot/scene_rebuild.h"
#include "window/platform.h"
#include "window/status_title.h"

namespace {

constexpr double PlotUnitsSpan = 4095.0;

WindowView view;

// The pointer's pixels 0 .. size - 1 span the 4095 PlotUnits. A reference size of one pixel has no
// span; its factor is then 4095 per pixel, the scale at which that one pixel is drawn
// (unitWindow grows by 4095 / referenceWidth per pixel), instead of an infinite factor.
double UnitsPerPixel(int32_t referenceSize) {
    // A reference of 1366 pixels gives 4095 / 1365 = 3 units per pixel.
    return PlotUnitsSpan / (referenceSize > 1 ? referenceSize - 1 : 1);
}

}  // namespace

const WindowView& CurrentView() { return view; }

// Without `first`, the reference sizes must already be set, since they are divisors below; the
// aspect ratio then stays that of the reference size.
void ResizeView(PlotState& state, int first, int32_t width, int32_t height, int32_t& refWidth, int32_t& refHeight) {
    if (first) {
        refWidth = width;
        refHeight = height;
        state.aspectRatio = static_cast<float>(width) / static_cast<float>(height);
    }
    state.visibleCount = state.pointCount;
    state.rangeMode = 2;
    state.viewport = Viewport{0, 0, width, height};
    state.unitWindow.left = 0.0;
    // With a reference width of 1365, a client width of 2730 gives 8190 units. The cast keeps the
    // sum in floating point.
    state.unitWindow.right = static_cast<double>(width) * PlotUnitsSpan / refWidth;
    state.unitWindow.bottom = 0.0;
    state.unitWindow.top = static_cast<double>(height) * PlotUnitsSpan / refHeight;
}

void TakeClientSize(PlotState& state, int width, int height) {
    view.clientWidth = width;
    view.clientHeight = height;
    // The reference is written through the last two arguments, so firstSize may be cleared only
    // after this call.
    ResizeView(state, view.firstSize, width, height, view.referenceWidth, view.referenceHeight);
    if (view.firstSize) {
        view.firstSize = 0;
        view.unitsPerPixelX = UnitsPerPixel(view.clientWidth);
        view.unitsPerPixelY = UnitsPerPixel(view.clientHeight);
    }
}

void ResizeToClient(PlotState& state) {
    ResizeView(state, 0, view.clientWidth, view.clientHeight, view.referenceWidth, view.referenceHeight);
}

void RefreshScene(PlotState& state) {
    // The rebuild runs before the title is reported and before state.projection is read, so both
    // follow the new scene.
    ReportSceneHeld(RebuildScene(state));
    SetProjection(state.projection, state.viewport);
    RequestRepaint();
}

void ShowDataRange(PlotState& state, const UnitRect& range) {
    state.targetTimeMin = range.left;
    state.targetTimeMax = range.right;
    state.targetMagMin = range.bottom;
    state.targetMagMax = range.top;
    state.rangeMode = 1;
    RefreshScene(state);
}

void SetProjection(const UnitRect& rect, const Viewport& viewport) {
    view.shownProjection = rect;
    view.shownViewport = viewport;
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glMatrixMode(GL_PROJECTION);
    // glOrtho multiplies the current matrix, so without the reset projections would pile up.
    // Modelview is selected again afterwards so that later matrix calls leave the projection
    // alone.
    glLoadIdentity();
    glOrtho(rect.left, rect.right, rect.bottom, rect.top, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
}

void PaintShownScene(bool keepPicture) { PaintScene(view.shownProjection, view.shownViewport, keepPicture); }

void ResetViewForTests() { view = WindowView{}; }

void RestoreViewForTests(const WindowView& saved) { view = saved; }
