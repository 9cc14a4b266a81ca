/*
 * Stands in for the window system: each operation only counts itself or notes its argument in one
 * global record, which tests read and ResetPlatformRecord clears.
 */
#include "support/platform_double.h"

#include "window/platform.h"

PlatformRecord platformRecord;

void ResetPlatformRecord() { platformRecord = PlatformRecord{}; }

void RequestRepaint() { ++platformRecord.repaintRequests; }

// A second start without a stop replaces runningPeriod, while timerStarts keeps both periods.
void StartTimer(int periodMs) {
    platformRecord.timerStarts.push_back(periodMs);
    platformRecord.runningPeriod = periodMs;
}

void StopTimer() {
    ++platformRecord.timerStops;
    platformRecord.runningPeriod = -1;
}

void PresentFrame() { ++platformRecord.framesPresented; }

void ShowTitle(const char* text) {
    ++platformRecord.titlesShown;
    platformRecord.lastTitle = text;
}
