// An offscreen OpenGL rendering context: EGL on Mesa's surfaceless platform, so no display server
// is needed, with a compatibility-profile context (display lists and immediate mode) drawing into
// a pbuffer of the client size.
#pragma once

#include <string>
#include <vector>

struct OffscreenTarget {
    void* display = nullptr;
    void* surface = nullptr;
    void* context = nullptr;
    int width = 0;
    int height = 0;
};

// Creates the context and makes it current. On failure returns false with the reason in `error`.
bool OpenOffscreen(OffscreenTarget& target, int width, int height, std::string& error);
// The colour buffer as RGB rows, top row first (as a screenshot holds them).
std::vector<unsigned char> ReadFrame(const OffscreenTarget& target);
void CloseOffscreen(OffscreenTarget& target);
