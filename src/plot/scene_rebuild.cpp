#include "plot/scene_rebuild.h"

#include <algorithm>
#include <cmath>

#include "data/array_pool.h"
#include "data/column_summary.h"
#include "draw/batched_painter.h"
#include "draw/scene.h"
#include "plot/axis_steps.h"
#include "plot/overlay.h"
#include "plot/phase_fold.h"
#include "plot/pixel_reduction.h"
#include "plot/plot_composition.h"

namespace {

// A window reaching beyond the limits is moved back inside them, one wider than the whole span
// becomes the span; one narrower than the smallest width is widened about its centre. A window of
// zero width is left to the tick layout, which widens it its own way. The moved window keeps its
// width as measured where it was: far out, moving each end by the overshoot rounds each its own
// way, and could put the left end after the right.
void HoldWithinViewLimits(double& lo, double& hi) {
    double width = hi - lo;
    if (width >= 2 * MaxViewEnd) {
        lo = -MaxViewEnd;
        hi = MaxViewEnd;
    } else if (lo < -MaxViewEnd) {
        lo = -MaxViewEnd;
        hi = lo + width;
    } else if (hi > MaxViewEnd) {
        hi = MaxViewEnd;
        lo = hi - width;
    }
    width = hi - lo;
    if (width > 0 && width < MinViewWidth) {
        double centre = lo + width * 0.5;
        lo = centre - MinViewWidth * 0.5;
        hi = centre + MinViewWidth * 0.5;
    }
}

// The drawn part of the first series: from the last observation at or before the data range
// widened by its own width on each side, to the first observation after it.
void SearchVisibleRange(PlotState& state, const double* times) {
    double lo = 2 * state.dataRange.left - state.dataRange.right;
    double hi = 2 * state.dataRange.right - state.dataRange.left;
    int32_t s0 = FindFloorIndex(times, lo, state.pointCount);
    int32_t s1 = FindFloorIndex(times, hi, state.pointCount);
    state.visibleFirst = s0 > 0 ? s0 : 0;
    state.visibleCount = std::min(state.pointCount, s1 + 2) - state.visibleFirst;
}

// The margins of the first view: 10 % of the time span and 5 % of the magnitude span. An axis on
// which every observation has one value has no span: the view then centres that value, a day
// either side in time and half a magnitude either side in magnitude, rather than putting it on
// the window's edge.
double TimePadding(double low, double high) { return high == low ? 1.0 : 0.1 * std::fabs(high - low); }

double MagnitudePadding(double low, double high) { return high == low ? 0.5 : 0.05 * std::fabs(high - low); }

// The phase view draws every observation, whatever its view: a range of phases holds observations
// of every cycle.
void DrawWholeFirstSeries(PlotState& state) {
    state.visibleFirst = 0;
    state.visibleCount = state.pointCount;
}

// The first phase view: the two cycles drawn, with the margins of the first time view, over the
// magnitudes of the first series.
UnitRect FirstPhaseRange(const double* times, const double* magnitudes, int32_t n) {
    UnitRect range = ComputeDataRange(times, magnitudes, n);
    const double margin = TimePadding(FirstCyclePhase, LastCyclePhase);
    range.left = FirstCyclePhase - margin;
    range.right = LastCyclePhase + margin;
    return range;
}

// Without an observation in the first series there is no extent to take: the range stays as it
// was, and the scene shows the grid and the labels only.
void SettleDataRange(PlotState& state, const double* times, const double* magnitudes) {
    if (state.rangeMode == 2) {
        if (state.pointCount < 1) return;
        state.visibleFirst = 0;
        state.dataRange = PhaseViewShown() ? FirstPhaseRange(times, magnitudes, state.visibleCount)
                                           : ComputeDataRange(times, magnitudes, state.visibleCount);
    } else {
        state.dataRange = UnitRect{state.targetTimeMin, state.targetTimeMax, state.targetMagMin, state.targetMagMax};
    }
    HoldWithinViewLimits(state.dataRange.left, state.dataRange.right);
    HoldWithinViewLimits(state.dataRange.bottom, state.dataRange.top);
}

void ResetWindow(PlotState& state) {
    state.unitWindowWidth = state.unitWindow.right - state.unitWindow.left;
    state.unitWindowHeight = state.unitWindow.top - state.unitWindow.bottom;
    state.projection = state.unitWindow;
}

// Without the first data file the columns and the vertex scratch were never requested: nothing
// is read from the columns then (the composition draws no series), and the grid and the labels
// take their three vertices from here instead.
const double* Times(const PlotState& state) { return state.pointCount > 0 ? PoolDouble(state.timeBase) : nullptr; }

const double* Magnitudes(const PlotState& state) {
    return state.pointCount > 0 ? PoolDouble(state.magnitudeBase) : nullptr;
}

void ComposeScene(PlotState& state, const ComposedView& view) {
    Vertex spareScratch[3] = {};
    Vertex* vertices = PoolCapacity(VertexScratch) >= 3 ? PoolVertex(state.vertexBase) : spareScratch;
    ComposePlot(state, Times(state), Magnitudes(state), vertices, view);
}

// What the projection can show over the viewport, widened by twice what a paint leaves out, so
// that the float rounding of a vertex never decides, and by a diamond's half width. False when
// the projection shows no area (GL then keeps its own, and nothing is left out).
bool SeenArea(const PlotState& state, UnitRect& area) {
    const UnitRect& p = state.projection;
    const double width = p.right - p.left;
    const double height = p.top - p.bottom;
    if (!(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0) || state.viewport.width <= 0 ||
        state.viewport.height <= 0) {
        return false;
    }
    constexpr double MarginPixels = 2 * CullMarginPixels;
    const double mx = width / state.viewport.width * MarginPixels + DiamondHalfWidth;
    const double my = height / state.viewport.height * MarginPixels + DiamondHalfWidth;
    area = UnitRect{p.left - mx, p.right + mx, p.bottom - my, p.top + my};
    return true;
}

// While a sweep runs (or pauses at its end) the mouse is ignored and every tick, key and size
// rebuilds the scene: it is shown only through the projection it was built for. Its marks and
// joins are then drawn only where that projection can show them. A scene of more marks and joins
// than ReducedAbove, drawn in batches, is reduced for the pixels of the view it is composed for.
// A scene composed for one view that is shown through another all the same (a drag, or a sweep
// that ends itself in a gap and leaves its last scene to a drag) is first composed again for that
// one, from the state it was composed from.
struct Rebuild {
    int64_t reducedAbove = ReducedAbove;
    bool forOneView = false;
    UnitRect composedFor{};
    Viewport composedOver{};
    PlotState composedFrom{};
    PixelGrid grid{};
};

Rebuild rebuild;

// The view a scene of `state` shown through `projection` over `viewport` is composed for: reduced
// for those pixels when it is large and drawn in batches, and culled to what the projection shows
// when `culled`. False when it is composed whole.
bool ViewToCompose(const PlotState& state, const UnitRect& projection, const Viewport& viewport, bool culled,
                   ComposedView& view) {
    view = ComposedView{};
    if (ScenePainterInUse() != ScenePainter::Batched) return false;
    if (DrawnObservations(state) > rebuild.reducedAbove && GridOfView(projection, viewport, rebuild.grid)) {
        view.reducedFor = &rebuild.grid;
        const int32_t stored = state.seriesStart[state.seriesCount + 1];
        view.summary = &SummaryOfColumns(Times(state), Magnitudes(state), stored);
        return true;
    }
    return culled && SeenArea(state, view.drawnWithin);
}

void RememberComposition(const PlotState& state, bool forOneView, const UnitRect& projection, const Viewport& viewport) {
    rebuild.forOneView = forOneView;
    if (!forOneView) return;
    rebuild.composedFrom = state;
    rebuild.composedFor = projection;
    rebuild.composedOver = viewport;
}

}  // namespace

bool RebuildScene(PlotState& state) {
    if (state.rangeMode != 3) {
        SettleDataRange(state, Times(state), Magnitudes(state));
        // In mode 1 the data range is the target window, held within the limits.
        if (state.rangeMode == 1 && state.pointCount > 0 && PhaseViewShown()) {
            DrawWholeFirstSeries(state);
        } else if (state.rangeMode == 1 && state.pointCount > 0) {
            SearchVisibleRange(state, Times(state));
        }
        ResetWindow(state);
    }
    OpenSceneList();
    LayoutTicks(state);
    ComposedView view;
    const bool forOneView = ViewToCompose(state, state.projection, state.viewport, state.animationState != AnimOff, view);
    RememberComposition(state, forOneView, state.projection, state.viewport);
    ComposeScene(state, view);
    const bool whole = CloseSceneList();
    DrawOverlay(state);
    return whole;
}

bool SceneComposedForAnotherView(const UnitRect& projection, const Viewport& viewport) {
    return rebuild.forOneView && !(rebuild.composedFor == projection && rebuild.composedOver == viewport);
}

bool ComposeSceneFor(const UnitRect& projection, const Viewport& viewport) {
    OpenSceneList();
    ComposedView view;
    rebuild.forOneView = ViewToCompose(rebuild.composedFrom, projection, viewport, false, view);
    rebuild.composedFor = projection;
    rebuild.composedOver = viewport;
    ComposeScene(rebuild.composedFrom, view);
    return CloseSceneList();
}

void ResetSceneRebuildForTests() { rebuild = Rebuild{}; }

void ReduceScenesAboveForTests(int64_t observations) { rebuild.reducedAbove = observations; }

UnitRect ComputeDataRange(const double* times, const double* magnitudes, int32_t n) {
    double tMin = times[0], tMax = times[0];
    double mMin = magnitudes[0], mMax = magnitudes[0];
    for (int32_t i = 1; i < n; ++i) {
        tMin = std::min(tMin, times[i]);
        tMax = std::max(tMax, times[i]);
        mMin = std::min(mMin, magnitudes[i]);
        mMax = std::max(mMax, magnitudes[i]);
    }
    return UnitRect{tMin - TimePadding(tMin, tMax), tMax + TimePadding(tMin, tMax), mMin - MagnitudePadding(mMin, mMax),
                    mMax + MagnitudePadding(mMin, mMax)};
}

int32_t FindFloorIndex(const double* v, double x, int32_t n) {
    // An empty array has no element at or before any key.
    if (n < 1 || x < v[0] || std::isnan(x)) return -1;
    if (x > v[n - 1]) return n - 1;
    int32_t lo = 0;
    int32_t hi = n - 1;
    while (lo + 1 < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (x < v[mid]) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return lo;
}
