#include "interaction/input_messages.h"

#include <cstdlib>

#include "interaction/interaction_events.h"
#include "interaction/readout.h"
#include "interaction/view_commands.h"
#include "plot/plot_mapping.h"
#include "window/backend.h"
#include "window/status_title.h"
#include "window/view.h"
#include "window/view_picture.h"
#include "window/window_core.h"

namespace {

struct InputMessages {
    // The last mouse-button transition; 0 once a drag has been committed.
    int32_t buttonState = 0;
    // Shift held, which the arrows read; shiftSelect also follows Caps Lock.
    bool shiftHeld = false;
    // The wheel's turn not yet a whole notch, as a finer wheel sends it.
    int32_t wheelTurn = 0;
    // Where the last pointer message of the left or right button, or of a move, was.
    unsigned lastPixelX = 0, lastPixelY = 0;
};

InputMessages input;

void FlipShiftSelect() { plotState.shiftSelect = static_cast<char>(1 - plotState.shiftSelect); }

// The pointer as the message's two unsigned 16-bit halves, rows counted from the top, mapped
// into PlotUnits with y upwards.
void SendPointerEvent(int32_t event, unsigned pixelX, unsigned pixelY) {
    input.lastPixelX = pixelX;
    input.lastPixelY = pixelY;
    const WindowView& view = CurrentView();
    double x = static_cast<double>(pixelX & 0xFFFFu) * view.unitsPerPixelX;
    double y = MirrorWithin(plotState.unitWindow, static_cast<double>(pixelY & 0xFFFFu) * view.unitsPerPixelY);
    HandleInteraction(plotState, event, input.buttonState, static_cast<float>(x), static_cast<float>(y));
}

}  // namespace

void HandleKeyDown(int virtualKey) {
    if (virtualKey == KeyF1) std::exit(0);
    RestoreUsualTitle();
    if (virtualKey == KeyF5) ReloadStar();
    // Auto-repeat sends the same key down again: only the first one flips.
    if ((virtualKey == KeyShift || virtualKey == KeyCapsLock) && plotState.lastToggleKey != virtualKey) {
        plotState.lastToggleKey = static_cast<char>(virtualKey);
        FlipShiftSelect();
    }
    if (virtualKey == KeyShift) input.shiftHeld = true;
    HandleViewKey(plotState, virtualKey, input.shiftHeld);
    RefreshReadout(plotState, true);
}

// Shift acts while held, so its release flips back; Caps Lock latches, so its release flips nothing.
void HandleKeyUp(int virtualKey) {
    if (virtualKey == KeyShift) {
        FlipShiftSelect();
        input.shiftHeld = false;
    }
    plotState.lastToggleKey = 0;
}

void HandleTypedChar(unsigned characterCode) {
    plotState.typedChar = static_cast<char>(characterCode & 0xFFu);
    plotState.lastToggleKey = 0;
    HandleInteraction(plotState, EventKey, input.buttonState, 0.0f, 0.0f);
    RefreshReadout(plotState, true);
    // After the readout, so that the picture's "Saved" or failure title is the one shown. The
    // interaction has put a letter into upper case.
    if (plotState.typedChar == 'P') SaveViewPicture();
}

void HandleTimerTick() {
    HandleInteraction(plotState, EventTimer, input.buttonState, 0.0f, 0.0f);
    RefreshReadout(plotState, false);
}

void HandlePointerMove(unsigned pixelX, unsigned pixelY) { SendPointerEvent(EventMove, pixelX, pixelY); }

void HandleRightButtonHeld(bool held) {
    if (held || input.buttonState != ButtonRightDown) return;
    HandleButton(ButtonRightUp, input.lastPixelX, input.lastPixelY);
}

void HandleButton(int32_t transition, unsigned pixelX, unsigned pixelY) {
    if (transition == ButtonLeftDown || transition == ButtonRightDown) RestoreUsualTitle();
    input.buttonState = transition;
    SendPointerEvent(EventButton, pixelX, pixelY);
    RefreshReadout(plotState, true);
}

// The delta is WM_MOUSEWHEEL's, a signed 16-bit number; its parts are summed until they make a
// notch, and each whole notch is one zoom.
void HandleWheel(int delta, unsigned pixelX, unsigned pixelY) {
    RestoreUsualTitle();
    input.wheelTurn += static_cast<int16_t>(static_cast<uint16_t>(delta & 0xFFFF));
    for (; input.wheelTurn >= WheelNotch; input.wheelTurn -= WheelNotch) SendPointerEvent(EventWheelUp, pixelX, pixelY);
    for (; input.wheelTurn <= -WheelNotch; input.wheelTurn += WheelNotch) SendPointerEvent(EventWheelDown, pixelX, pixelY);
    RefreshReadout(plotState, true);
}

void HandleMiddleButton(bool held, unsigned pixelX, unsigned pixelY) {
    TrackReadout(plotState, held, pixelX & 0xFFFFu, pixelY & 0xFFFFu);
}

void HandleFileDrop(const char* path) {
    RestoreUsualTitle();
    // Another star: the views Backspace and T would go back to are the star's before.
    ForgetViews();
    OpenDroppedStar(path);
    RefreshReadout(plotState, true);
}

int32_t CurrentButtonState() { return input.buttonState; }

void ResetInputMessagesForTests() { input = InputMessages{}; }

void RestoreButtonStateForTests(int32_t buttonState) { input.buttonState = buttonState; }
