#include "window/x11/x11_keys.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>

#include "window/backend.h"

namespace {

struct Keyboard {
    Display* display = nullptr;
    // Whether the server reports a held key's auto-repeat as presses alone, without releases.
    bool detectableAutoRepeat = false;
    // The keys held down, by key code: X reports the auto-repeat of a held key as further presses,
    // which Windows marks as repeats (WM_KEYDOWN's previous-state bit).
    std::array<bool, 256> keyHeld{};
    // F5 presses still to pass over: they waited in the queue behind a reload with a later one.
    int reloadPressesPassedOver = 0;
};

Keyboard keyboard;

// The virtual-key code Windows reserves for "no mapping"; it is none of the keys the program reads.
constexpr int KeyUnmapped = 0xFF;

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

// Without detectable auto-repeat the server sends a release and a press with the same time for
// every repeat; Windows sends a further key-down only, so the release is dropped. With it, a
// release is always one: two quick presses (or a test's) may come within one millisecond.
bool IsAutoRepeatPair(const XKeyEvent& release, const XEvent& next) {
    return !keyboard.detectableAutoRepeat && next.type == KeyPress && next.xkey.keycode == release.keycode &&
           next.xkey.time == release.time;
}

bool IsAutoRepeatRelease(const XKeyEvent& release) {
    if (XEventsQueued(keyboard.display, QueuedAfterReading) == 0) return false;
    XEvent next;
    XPeekEvent(keyboard.display, &next);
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
    XEventsQueued(keyboard.display, QueuedAfterReading);
    ReloadPressCount count{keycode, keyboard.keyHeld[keycode], false, XKeyEvent{}, 0};
    XEvent unused;
    XCheckIfEvent(keyboard.display, &unused, CountReloadPress, reinterpret_cast<XPointer>(&count));
    keyboard.reloadPressesPassedOver = std::max(count.presses - 1, 0);
}

// Whether the press is one that HandleKeyDown is not given: F5 auto-repeated or passed over.
bool ReloadPressIgnored(bool repeated) {
    if (repeated) return true;
    if (keyboard.reloadPressesPassedOver == 0) return false;
    --keyboard.reloadPressesPassedOver;
    return true;
}

}  // namespace

void UseKeyboard(Display* display, bool detectableAutoRepeat) {
    keyboard.display = display;
    keyboard.detectableAutoRepeat = detectableAutoRepeat;
}

void OnKeyPress(XEvent& event) {
    char typed[8];
    KeySym symbol = NoSymbol;
    int length = XLookupString(&event.xkey, typed, sizeof typed, &symbol, nullptr);
    const unsigned keycode = event.xkey.keycode & 0xFFu;
    const bool repeated = keyboard.keyHeld[keycode];
    keyboard.keyHeld[keycode] = true;
    const int virtualKey = VirtualKey(symbol);
    if (virtualKey == KeyF5 && ReloadPressIgnored(repeated)) return;
    HandleKeyDown(virtualKey);
    if (virtualKey == KeyF5) PassOverQueuedReloadPresses(keycode);
    if (length > 0) HandleTypedChar(static_cast<unsigned char>(typed[0]));
}

void OnKeyRelease(XEvent& event) {
    if (IsAutoRepeatRelease(event.xkey)) return;
    keyboard.keyHeld[event.xkey.keycode & 0xFFu] = false;
    HandleKeyUp(VirtualKey(XLookupKeysym(&event.xkey, 0)));
}

void OnKeymap(XEvent& event) {
    for (unsigned keycode = 8; keycode < keyboard.keyHeld.size(); ++keycode) {
        keyboard.keyHeld[keycode] = (event.xkeymap.key_vector[keycode / 8] >> (keycode % 8) & 1) != 0;
    }
}
