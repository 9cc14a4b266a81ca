// lumicurve for Linux: the entry point, the X event loop and the GLX context.
//
// How it works. main joins its arguments with single blanks into the one command line the Windows
// programs get, and runs the start-up before any window exists, so that the window carries the
// composed title. It then creates an 804 x 585 window on a double-buffered RGBA visual with a depth
// buffer, makes a GLX context current for the whole run and does what the Windows programs do on
// WM_CREATE and on the first WM_SIZE (font lists, PlotUnits scale, first scene) before it maps the
// window. The loop then imitates the Windows message queue: every pending X event is dispatched
// first, through a table indexed by event type; once the queue is empty, one paint follows if
// anything asked for it (Expose or RequestRepaint, coalesced like WM_PAINT), then a tick of timer 1
// if it is due; only then does the loop wait on the X connection, with the time left to the next
// tick as the timeout. Input is translated into the Windows terms that window/backend.h speaks:
// virtual-key codes, the low byte of the typed character, pointer events only over the client area,
// auto-repeat as repeated key-downs (but for F5, which reads the whole star again: its auto-repeat
// is dropped, as are F5 presses queued behind a reload but one), the wheel's buttons as
// WM_MOUSEWHEEL's notches. Unmapping or iconifying is minimising; mapping again is a
// restore, which Windows reports as a size change. WM_DELETE_WINDOW ends the program with status 0.
// Files dropped onto the window come by the XDND protocol (file_drop.cpp). "--help" and "--version"
// print their text and end the program before any of this.
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "window/backend.h"
#include "window/x11/file_drop.h"
#include "window/x11/x11_keys.h"
#include "window/x11/window_icon.h"

namespace {

using Clock = std::chrono::steady_clock;

// Windows raises any shorter timer period to this minimum (USER_TIMER_MINIMUM).
constexpr int MinimumTimerPeriodMs = 10;
Display* display = nullptr;
Window window = 0;
GLXContext renderContext = nullptr;
Atom deleteWindowAtom = 0;
Atom wmStateAtom = 0;

int windowPixelsWide = 0;
int windowPixelsHigh = 0;
bool mapped = false;
bool minimised = false;
bool repaintPending = false;
bool running = true;

bool timerRunning = false;
std::chrono::milliseconds timerPeriod{0};
Clock::time_point nextTick;

// Windows reports pointer messages only while the pointer is over the client area (nothing
// captures it), so the moves and the release that X delivers outside the window during a press are
// dropped.
bool OverClientArea(int x, int y) { return x >= 0 && y >= 0 && x < windowPixelsWide && y < windowPixelsHigh; }

void SetMinimised(bool nowMinimised) {
    if (nowMinimised == minimised) return;
    minimised = nowMinimised;
    HandleSize(minimised, windowPixelsWide, windowPixelsHigh);
}

// Buttons 4 and 5 are the wheel turned away from the user and towards: a press for each notch.
bool IsWheel(const XButtonEvent& button) { return button.button == Button4 || button.button == Button5; }

void OnWheel(const XButtonEvent& button) {
    if (button.type != ButtonPress) return;
    HandleWheel(button.button == Button4 ? WheelNotch : -WheelNotch, static_cast<unsigned>(button.x),
                static_cast<unsigned>(button.y));
}

void OnButton(XEvent& event) {
    const XButtonEvent& button = event.xbutton;
    if (!OverClientArea(button.x, button.y)) return;
    const bool pressed = event.type == ButtonPress;
    if (IsWheel(button)) {
        OnWheel(button);
        return;
    }
    if (button.button == Button2) {
        HandleMiddleButton(pressed, static_cast<unsigned>(button.x), static_cast<unsigned>(button.y));
        return;
    }
    int32_t transition = 0;
    if (button.button == Button1) transition = pressed ? ButtonLeftDown : ButtonLeftUp;
    if (button.button == Button3) transition = pressed ? ButtonRightDown : ButtonRightUp;
    if (transition == 0) return;
    HandleButton(transition, static_cast<unsigned>(button.x), static_cast<unsigned>(button.y));
}

void OnMotion(XEvent& event) {
    // Windows reports only the latest position of a run of moves. Only the moves that directly
    // follow are the run: one taken from behind a button event would be handled before it. A move
    // outside the window ends the run too: Windows reports none there, so the last position
    // inside is the one it gives (a drag let go outside ends there).
    XEvent next;
    while (XEventsQueued(display, QueuedAfterReading) > 0) {
        XPeekEvent(display, &next);
        if (next.type != MotionNotify || next.xmotion.window != window ||
            !OverClientArea(next.xmotion.x, next.xmotion.y)) {
            break;
        }
        XNextEvent(display, &event);
    }
    if (!OverClientArea(event.xmotion.x, event.xmotion.y)) return;
    HandleRightButtonHeld((event.xmotion.state & Button3Mask) != 0);
    HandlePointerMove(static_cast<unsigned>(event.xmotion.x), static_cast<unsigned>(event.xmotion.y));
    HandleMiddleButton((event.xmotion.state & Button2Mask) != 0, static_cast<unsigned>(event.xmotion.x),
                       static_cast<unsigned>(event.xmotion.y));
}

void OnExpose(XEvent&) { repaintPending = true; }

void OnConfigure(XEvent& event) {
    const XConfigureEvent& configure = event.xconfigure;
    if (configure.width == windowPixelsWide && configure.height == windowPixelsHigh) return;
    windowPixelsWide = configure.width;
    windowPixelsHigh = configure.height;
    if (!minimised) HandleSize(false, windowPixelsWide, windowPixelsHigh);
}

void OnMap(XEvent&) {
    mapped = true;
    SetMinimised(false);
}

void OnUnmap(XEvent&) {
    mapped = false;
    SetMinimised(true);
}

// A window manager that iconifies a window may keep it mapped; its WM_STATE still says so.
void OnProperty(XEvent& event) {
    if (event.xproperty.atom != wmStateAtom || event.xproperty.state != PropertyNewValue) return;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, wmStateAtom, 0, 1, False, wmStateAtom, &type, &format, &count,
                           &remaining, &data) == Success && data != nullptr) {
        if (format == 32 && count == 1) SetMinimised(reinterpret_cast<long*>(data)[0] == IconicState);
        XFree(data);
    }
}

// WM_CLOSE ends in WM_DESTROY: timer 1 stops and the loop ends with status 0.
void EndRun() {
    StopTimer();
    running = false;
}

void OnClientMessage(XEvent& event) {
    if (HandleDropMessage(event.xclient)) return;
    if (event.xclient.format == 32 && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindowAtom) EndRun();
}

void OnDestroy(XEvent&) { EndRun(); }

void OnSelection(XEvent& event) { HandleDropSelection(event.xselection); }

using EventHandler = void (*)(XEvent&);

struct EventRoute {
    int type;
    EventHandler handler;
};
constexpr EventRoute EventRoutes[] = {
    {KeyPress, OnKeyPress},         {KeyRelease, OnKeyRelease}, {ButtonPress, OnButton},
    {ButtonRelease, OnButton},      {MotionNotify, OnMotion},   {Expose, OnExpose},
    {ConfigureNotify, OnConfigure}, {MapNotify, OnMap},         {UnmapNotify, OnUnmap},
    {PropertyNotify, OnProperty},   {ClientMessage, OnClientMessage}, {DestroyNotify, OnDestroy},
    {KeymapNotify, OnKeymap},
    {SelectionNotify, OnSelection},
};

std::array<EventHandler, LASTEvent> MakeEventTable() {
    std::array<EventHandler, LASTEvent> table{};
    for (const EventRoute& route : EventRoutes) table[route.type] = route.handler;
    return table;
}

const std::array<EventHandler, LASTEvent> eventTable = MakeEventTable();

void DispatchPendingEvents() {
    while (running && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type >= 0 && event.type < LASTEvent && eventTable[event.type] != nullptr) eventTable[event.type](event);
    }
}

// Milliseconds until the next tick (rounded up), or -1 to wait for X alone.
int WaitTimeout() {
    if (!timerRunning) return -1;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(nextTick - Clock::now()).count();
    return static_cast<int>(std::max<decltype(left)>(left, 0));
}

void WaitForEvents() {
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, WaitTimeout());
}

void RunEventLoop() {
    while (running) {
        DispatchPendingEvents();
        if (!running) break;
        if (repaintPending && mapped) {
            repaintPending = false;
            PaintWindow();
        } else if (timerRunning && Clock::now() >= nextTick) {
            nextTick = Clock::now() + timerPeriod;
            HandleTimerTick();
        } else {
            WaitForEvents();
        }
    }
}

void SetTitle(const char* title) {
    XStoreName(display, window, title);
    Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, window, netWmName, utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
}

// The window class of the Windows programs is named after the title too.
void SetIdentity(const char* title) {
    XClassHint classHint;
    classHint.res_name = const_cast<char*>("lumicurve");
    classHint.res_class = const_cast<char*>(title);
    XSetClassHint(display, window, &classHint);
    long pid = static_cast<long>(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    deleteWindowAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindowAtom, 1);
    wmStateAtom = XInternAtom(display, "WM_STATE", False);
}

bool CreateWindowAndContext(int width, int height) {
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                        GLX_DEPTH_SIZE, 24, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (visual == nullptr) return false;
    Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes windowAttributes{};
    windowAttributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    windowAttributes.background_pixel = 0;  // the black brush of the window class
    windowAttributes.border_pixel = 0;
    windowAttributes.event_mask = ExposureMask | StructureNotifyMask | PropertyChangeMask | KeyPressMask |
                                  KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeymapStateMask;
    window = XCreateWindow(display, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                           visual->depth, InputOutput, visual->visual,
                           CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &windowAttributes);
    renderContext = glXCreateContext(display, visual, nullptr, True);
    XFree(visual);
    if (renderContext == nullptr) return false;
    return glXMakeCurrent(display, window, renderContext) == True;
}

std::string JoinArguments(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return commandLine;
}

}  // namespace

void RequestRepaint() { repaintPending = true; }

void StartTimer(int periodMs) {
    timerPeriod = std::chrono::milliseconds(std::max(periodMs, MinimumTimerPeriodMs));
    nextTick = Clock::now() + timerPeriod;
    timerRunning = true;
}

void StopTimer() { timerRunning = false; }

void PresentFrame() { glXSwapBuffers(display, window); }

void ShowTitle(const char* text) { SetTitle(text); }

int main(int argc, char** argv) {
    std::string commandLine = JoinArguments(argc, argv);
    const ProgramRequest request = RequestOf(commandLine.c_str());
    if (request != ProgramRequest::View) {
        std::fputs((request == ProgramRequest::Usage ? UsageText("lumicurve", UsageLayout::Columns) : VersionText("lumicurve")).c_str(), stdout);
        return 0;
    }
    StartViewer(commandLine.data());
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "lumicurve: cannot open the X display\n");
        return 1;
    }
    windowPixelsWide = InitialWindowWidth();
    windowPixelsHigh = InitialWindowHeight();
    if (!CreateWindowAndContext(windowPixelsWide, windowPixelsHigh)) {
        std::fprintf(stderr, "lumicurve: no double-buffered RGBA visual with a depth buffer\n");
        return 1;
    }
    SetTitle(WindowTitle());
    SetIdentity(WindowTitle());
    SetWindowIcon(display, window);
    AcceptFileDrops(display, window);
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(display, True, &detectable);
    UseKeyboard(display, detectable == True);
    HandleCreate();
    HandleSize(false, windowPixelsWide, windowPixelsHigh);
    XMapWindow(display, window);
    RunEventLoop();
    return 0;
}
