// The readout of the middle button: while it is held, the observation drawn nearest to the pointer
// is marked in the overlay and written in the title bar. It reads the plot state and never writes
// it, so that it changes no view, and it leaves the gesture and button state of the other buttons
// alone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/plot_state.h"
#include "plot/overlay.h"

// Where the observation is drawn on screen, in pixels of the client area with rows counted from
// the top (the pointer's pixel p covers p to p + 1), under the current scene and projection.
// `abscissa` is where the view draws it across (plot/phase_fold.h: DrawnAbscissa): its time, or
// in the phase view the phase of one of its marks.
struct ScreenPoint {
    double x, y;
};
ScreenPoint ScreenPosition(const PlotState& state, double abscissa, double magnitude);

// The observation nearest to the pointer's pixel on screen, among those the scene draws (the
// first series' drawn range, every other series whole) whose position lies inside the client
// area; in the phase view, the nearer of its two marks. Of several at the same distance the first
// drawn wins: the lower series, the lower index, the earlier mark. In the time view the search goes
// through the column summary's blocks, mapped through the view shown, and opens only those that may
// hold a nearer observation; in the phase view, whose abscissa does not follow the indices, it looks
// at every observation.
ObservationHit FindNearestObservation(const PlotState& state, const double* times, const double* magnitudes,
                                      unsigned pixelX, unsigned pixelY);

// The title for a hit: "STAR, series 1: 15/ 8/2013 03:14 UT, JD 2456519.63502, magnitude 0.520",
// the time rounded to the minute, then what the observation's marks say, each only when known:
// "magnitude <12.500" for a fainter-than, "10.500:" for a value marked uncertain, then the band,
// "observer ABC", "±0.010" and "discrepant". The marks are read from the state's marks column (none
// without one). For no hit, that the window shows none.
// With Julian Dates on the time axis the Julian Date alone says when: "STAR, series 1: JD
// 2456519.63502, magnitude 0.520". The phase view adds the phase before the magnitude: "..., JD
// 2456519.63502, phase 0.734, magnitude 0.520".
void FormatReadout(const PlotState& state, const double* times, const double* magnitudes, const ObservationHit& hit,
                   char* text, std::size_t size);

// The middle button at a pointer position: at its press (held), its release (not held) and at
// every move with whether it is held. Held: search, mark and title; released: the mark goes and
// the usual title returns.
void TrackReadout(PlotState& state, bool held, unsigned pixelX, unsigned pixelY);
// After other input while the button is held (the sweep's tick, a key, another button), which may
// have moved the view or put the usual title back: search again at the same pointer position. The
// title is written again when `retitle`, or when the hit changed.
void RefreshReadout(PlotState& state, bool retitle);
// The overlay marks the observation read off (MarkedObservation); series 0 while the button is not
// held or none is in the window.

// No button held, as at start-up. Tests only.
void ResetReadoutForTests();
