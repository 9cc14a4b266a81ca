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
#include <X11/keysym.h>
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
#include "window/x11/window_icon.h"

namespace {

using Clock = std::chrono::steady_clock;

// Windows raises any shorter timer period to this minimum (USER_TIMER_MINIMUM).
constexpr int MinimumTimerPeriodMs = 10;
// The virtual-key code Windows reserves for "no mapping"; it is none of the keys the program reads.
constexpr int KeyUnmapped = 0xFF;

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

// Whether the server reports a held key's auto-repeat as presses alone, without releases.
bool detectableAutoRepeat = false;
// The keys held down, by key code: X reports the auto-repeat of a held key as further presses,
// which Windows marks as repeats (WM_KEYDOWN's previous-state bit).
std::array<bool, 256> keyHeld{};
// F5 presses still to pass over: they waited in the queue behind a reload with a later one.
int reloadPressesPassedOver = 0;

bool timerRunning = false;
std::chrono::milliseconds timerPeriod{0};
Clock::time_point nextTick;

// Windows' virtual-key codes of the key symbols the program reads by key rather than by character.
struct KeyCode {
    KeySym symbol;
    int virtualKey;
};
// The keypad's arrows and Home, with Num Lock off, are the same virtual keys on Windows.
constexpr KeyCode NamedKeys[] = {
    {XK_Shift_L, KeyShift}, {XK_Shift_R, KeyShift}, {XK_Caps_Lock, KeyCapsLock}, {XK_F1, KeyF1}, {XK_F5, KeyF5},
    {XK_BackSpace, KeyBackspace}, {XK_Home, KeyHome},   {XK_KP_Home, KeyHome},   {XK_Left, KeyLeft},
    {XK_KP_Left, KeyLeft},        {XK_Up, KeyUp},       {XK_KP_Up, KeyUp},       {XK_Right, KeyRight},
    {XK_KP_Right, KeyRight},      {XK_Down, KeyDown},   {XK_KP_Down, KeyDown},
};

// Letters and digits are their upper-case character, as Windows numbers them; every other key is
// unmapped.
int VirtualKey(KeySym symbol) {
    for (const KeyCode& key : NamedKeys) {
        if (key.symbol == symbol) return key.virtualKey;
    }
    if (symbol >= XK_a && symbol <= XK_z) return static_cast<int>(symbol - XK_a + 'A');
    if ((symbol >= XK_A && symbol <= XK_Z) || (symbol >= XK_0 && symbol <= XK_9)) return static_cast<int>(symbol);
    return KeyUnmapped;
}

// Windows reports pointer messages only while the pointer is over the client area (nothing
// captures it), so the moves and the release that X delivers outside the window during a press are
// dropped.
bool OverClientArea(int x, int y) { return x >= 0 && y >= 0 && x < windowPixelsWide && y < windowPixelsHigh; }

void SetMinimised(bool nowMinimised) {
    if (nowMinimised == minimised) return;
    minimised = nowMinimised;
    HandleSize(minimised, windowPixelsWide, windowPixelsHigh);
}

// Without detectable auto-repeat the server sends a release and a press with the same time for
// every repeat; Windows sends a further key-down only, so the release is dropped. With it, a
// release is always one: two quick presses (or a test's) may come within one millisecond.
bool IsAutoRepeatPair(const XKeyEvent& release, const XEvent& next) {
    return !detectableAutoRepeat && next.type == KeyPress && next.xkey.keycode == release.keycode &&
           next.xkey.time == release.time;
}

bool IsAutoRepeatRelease(const XKeyEvent& release) {
    if (XEventsQueued(display, QueuedAfterReading) == 0) return false;
    XEvent next;
    XPeekEvent(display, &next);
    return IsAutoRepeatPair(release, next);
}

// The F5 presses, auto-repeat left out, among the events of the queue, as the predicate of
// XCheckIfEvent sees them one after another (it takes none of them).
struct ReloadPressCount {
    unsigned keycode;
    bool held;
    bool releaseSeen;
    XKeyEvent release;
    int presses;
};

Bool CountReloadPress(Display*, XEvent* event, XPointer argument) {
    auto& count = *reinterpret_cast<ReloadPressCount*>(argument);
    if (count.releaseSeen) {
        count.releaseSeen = false;
        if (IsAutoRepeatPair(count.release, *event)) return False;
        count.held = false;
    }
    if ((event->type != KeyPress && event->type != KeyRelease) || event->xkey.keycode != count.keycode) return False;
    if (event->type == KeyRelease) {
        count.releaseSeen = true;
        count.release = event->xkey;
    } else if (!count.held) {
        count.held = true;
        ++count.presses;
    }
    return False;
}

// After a reload: the F5 presses that came in while it ran wait in the queue. Each would read the
// whole star again; all but the last are passed over, so that they give one more reload at most.
void PassOverQueuedReloadPresses(unsigned keycode) {
    XEventsQueued(display, QueuedAfterReading);
    ReloadPressCount count{keycode, keyHeld[keycode], false, XKeyEvent{}, 0};
    XEvent unused;
    XCheckIfEvent(display, &unused, CountReloadPress, reinterpret_cast<XPointer>(&count));
    reloadPressesPassedOver = std::max(count.presses - 1, 0);
}

// Whether the press is one that HandleKeyDown is not given: F5 auto-repeated or passed over.
bool ReloadPressIgnored(bool repeated) {
    if (repeated) return true;
    if (reloadPressesPassedOver == 0) return false;
    --reloadPressesPassedOver;
    return true;
}

void OnKeyPress(XEvent& event) {
    char typed[8];
    KeySym symbol = NoSymbol;
    int length = XLookupString(&event.xkey, typed, sizeof typed, &symbol, nullptr);
    const unsigned keycode = event.xkey.keycode & 0xFFu;
    const bool repeated = keyHeld[keycode];
    keyHeld[keycode] = true;
    const int virtualKey = VirtualKey(symbol);
    if (virtualKey == KeyF5 && ReloadPressIgnored(repeated)) return;
    HandleKeyDown(virtualKey);
    if (virtualKey == KeyF5) PassOverQueuedReloadPresses(keycode);
    if (length > 0) HandleTypedChar(static_cast<unsigned char>(typed[0]));
}

void OnKeyRelease(XEvent& event) {
    if (IsAutoRepeatRelease(event.xkey)) return;
    keyHeld[event.xkey.keycode & 0xFFu] = false;
    HandleKeyUp(VirtualKey(XLookupKeysym(&event.xkey, 0)));
}

// Buttons 4 and 5 are the wheel turned away from the user and towards: a press for each notch.
bool IsWheel(const XButtonEvent& button) { return button.button == Button4 || button.button == Button5; }

void OnWheel(const XButtonEvent& button) {
    if (button.type != ButtonPress) return;
    HandleWheel(button.button == Button4 ? WheelNotch : -WheelNotch, static_cast<unsigned>(button.x),
                static_cast<unsigned>(button.y));
}

// The keys held when the window gets the focus or the pointer: a key let go while another window
// had the keyboard sent its release there.
void OnKeymap(XEvent& event) {
    for (unsigned keycode = 8; keycode < keyHeld.size(); ++keycode) {
        keyHeld[keycode] = (event.xkeymap.key_vector[keycode / 8] >> (keycode % 8) & 1) != 0;
    }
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
    detectableAutoRepeat = detectable == True;
    HandleCreate();
    HandleSize(false, windowPixelsWide, windowPixelsHigh);
    XMapWindow(display, window);
    RunEventLoop();
    return 0;
}
