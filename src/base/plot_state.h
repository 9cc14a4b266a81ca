// The one record that carries the viewer's state from message to message, and the small records
// its fields are made of. There is exactly one instance, `plotState`; routines that work on it take
// it by reference as their first argument.
#pragma once

#include <cstdint>

#include "base/pool_index.h"

struct UnitRect {
    double left, right, bottom, top;
};

struct Viewport {
    int32_t x, y, width, height;
};

inline bool operator==(const UnitRect& a, const UnitRect& b) {
    return a.left == b.left && a.right == b.right && a.bottom == b.bottom && a.top == b.top;
}

inline bool operator==(const Viewport& a, const Viewport& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

struct DrawStyle {
    int32_t colour;         // palette index 0..36
    int32_t stipple;        // 1 solid, 2 dotted, 3 dashed, 4 long dashed
    int32_t useGridColour;  // 1: polylines take palette index 4 instead of colour
    int32_t fontSize;       // 1..5
    int32_t vertical;       // 0 upright text, otherwise turned (reading upwards)
    int32_t lineWidth;      // pixels; 0 is width 1 at half intensity
};

constexpr int MaxObservationFiles = 1024;

// Longest star name kept whole. With "_" and a four-digit file number the file name then has at
// most 264 characters: a name that long can never be opened (the line channel refuses names of 260
// characters or more), so cutting a longer one here cannot make it read another star's files.
constexpr int MaxStarNameLength = 259;

enum AnimationState : int32_t { AnimOff = 0, AnimRunning = 1, AnimEndPause = 2 };

struct PlotState {
    UnitRect dataRange;
    UnitRect projection;
    double unitWindowWidth;
    double unitWindowHeight;
    double axisWork[2];
    double targetTimeMin;
    double targetMagMin;
    double targetTimeMax;
    double targetMagMax;
    double animationStep;
    UnitRect unitWindow;
    double cornerMarkX;
    double cornerMarkY;
    double stepWork[4];
    double tickSpacing[2];
    double axisOrigin[2];
    double tickStep[2];
    double axisScale[2];
    double joinGap[2];
    double animationHalfWidth;
    PoolIndex timeBase;
    PoolIndex magnitudeBase;
    // The observations' marks (data/observation_marks.h), the third observation column.
    PoolIndex marksBase;
    PoolIndex vertexBase;
    float aspectRatio;
    Viewport viewport;
    int32_t axisOffset[2];
    int32_t labelLength[2];
    int32_t labelDecimals[2];
    int32_t visibleCount;
    int32_t seriesCount;
    int32_t curveColour;
    int32_t rangeMode;
    int32_t visibleFirst;
    int32_t pointCount;
    DrawStyle drawStyle;
    int32_t magnitudeDown;
    int32_t cornerPending;
    int32_t windowHeight;
    int32_t windowWidth;
    // Numbered 1 to MaxObservationFiles + 1 like the series; entry 0 is never used.
    int32_t seriesStart[MaxObservationFiles + 2];
    int32_t animationState;
    int32_t timerPeriod;
    int32_t timerShift;
    int32_t stepLevel;
    char panIdle;
    char labelText[17];
    char typedChar;
    // The star name, "_" and the file number; room for a name of MaxStarNameLength characters.
    char filePrefix[MaxStarNameLength + 6];
    char shiftSelect;
    char lastToggleKey;
    char bandName[7];
};

extern PlotState plotState;

