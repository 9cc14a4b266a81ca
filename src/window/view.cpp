#include "window/view.h"

#include "draw/gl.h"
#include "draw/primitives.h"
#include "plot/scene_rebuild.h"
#include "window/platform.h"

int firstSize = 1;
int32_t referenceWidth = 0, referenceHeight = 0;
int32_t clientWidth = 0, clientHeight = 0;
double unitsPerPixelX = 0.0, unitsPerPixelY = 0.0;

namespace {

constexpr double PlotUnitsSpan = 4095.0;

// The projection and viewport last set, under which a paint shows the scene.
UnitRect shownProjection{};
Viewport shownViewport{};

// The pointer's pixels 0 .. size - 1 span the 4095 PlotUnits. A reference size of one pixel has no
// span; its factor is then 4095 per pixel, the scale at which that one pixel is drawn
// (unitWindow grows by 4095 / referenceWidth per pixel), instead of an infinite factor.
double UnitsPerPixel(int32_t referenceSize) {
    return PlotUnitsSpan / (referenceSize > 1 ? referenceSize - 1 : 1);
}

}  // namespace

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
    state.unitWindow.right = static_cast<double>(width) * PlotUnitsSpan / refWidth;
    state.unitWindow.bottom = 0.0;
    state.unitWindow.top = static_cast<double>(height) * PlotUnitsSpan / refHeight;
}

void RefreshScene(PlotState& state) {
    RebuildScene(state);
    SetProjection(state.projection, state.viewport);
    RequestRepaint();
}

void SetProjection(const UnitRect& rect, const Viewport& viewport) {
    shownProjection = rect;
    shownViewport = viewport;
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(rect.left, rect.right, rect.bottom, rect.top, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
}

void SizeView(PlotState& state, int width, int height) {
    clientWidth = width;
    clientHeight = height;
    ResizeView(state, firstSize, width, height, referenceWidth, referenceHeight);
    if (firstSize) {
        firstSize = 0;
        unitsPerPixelX = UnitsPerPixel(clientWidth);
        unitsPerPixelY = UnitsPerPixel(clientHeight);
    }
}

void PaintShownScene(bool keepPicture) { PaintScene(shownProjection, shownViewport, keepPicture); }

void ResetViewForTests() {
    firstSize = 1;
    referenceWidth = referenceHeight = 0;
    clientWidth = clientHeight = 0;
    unitsPerPixelX = unitsPerPixelY = 0.0;
    shownProjection = UnitRect{};
    shownViewport = Viewport{};
}
