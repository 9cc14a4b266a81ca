// The window-system operations of window/platform.h, recorded for tests.
#pragma once

#include <string>
#include <vector>

struct PlatformRecord {
    int repaintRequests = 0;
    int framesPresented = 0;
    int timerStops = 0;
    std::vector<int> timerStarts;  // the period of every StartTimer, in order
    int runningPeriod = -1;        // the period of the running timer, -1 when stopped
    int titlesShown = 0;
    std::string lastTitle;         // the text of the last ShowTitle
};

extern PlatformRecord platformRecord;

void ResetPlatformRecord();
