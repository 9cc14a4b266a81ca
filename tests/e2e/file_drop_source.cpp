/*
 * Plays the dragging side of an XDND drop against a window on the shared test display. DropUris
 * joins the URIs into one list, finds the target under the point and sends enter and position.
 * After an accepting status it sends drop and waits for finished; otherwise it sends leave. One
 * small source window ties the exchange together: it owns the selection, receives the answers and
 * gets the target's requests for the list. Those requests are served inside the waiting loop, so
 * the list must stay alive until the last wait ends.
 */
#include "file_drop_source.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "harness.h"

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;
// The highest protocol version offered; the exchange uses the lower of this and the target's own.
constexpr long Version = 5;

struct Atoms {
    Atom aware, proxy, enter, position, status, drop, finished, leave, selection, actionCopy, uriList;
};

// Passing False creates an atom that does not exist yet, so a drop can be tried before any program
// has interned these names.
Atoms InternAtoms(Display* display) {
    auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
    return Atoms{atom("XdndAware"), atom("XdndProxy"),    atom("XdndEnter"),     atom("XdndPosition"),
                 atom("XdndStatus"), atom("XdndDrop"),    atom("XdndFinished"),  atom("XdndLeave"),
                 atom("XdndSelection"), atom("XdndActionCopy"), atom("text/uri-list")};
}

// The XdndAware version of `window`, 0 when it is no drop target.
long AwareVersion(Display* display, Window window, Atom aware) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    long version = 0;
    if (XGetWindowProperty(display, window, aware, 0, 1, False, XA_ATOM, &type, &format, &count, &remaining, &data) ==
            Success && data != nullptr) {
        // Xlib hands out format 32 items as an array of long, even where a long has 64 bits, so
        // the cast must not be to a 32-bit type.
        if (format == 32 && count == 1) version = reinterpret_cast<long*>(data)[0];
        XFree(data);
    }
    return version;
}

// The drop target under root pixel (x, y): the first window with XdndAware on the way down from
// the top-level window there to the deepest one.
Window TargetAt(Display* display, const Atoms& atoms, int x, int y, long& version) {
    Window root = DefaultRootWindow(display);
    Window window = root, child = 0;
    int childX = 0, childY = 0;
    for (Window from = root;; from = window) {
        // No child under the point means the deepest window has been passed without meeting a
        // target.
        if (!XTranslateCoordinates(display, root, from, x, y, &childX, &childY, &child) || child == None) return 0;
        window = child;
        version = AwareVersion(display, window, atoms.aware);
        if (version > 0) return window;
    }
}

void Send(Display* display, Window target, Atom type, Window source, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    // The first data item carries the source window in each message, which tells the target where
    // to send its answers.
    event.xclient.data.l[0] = static_cast<long>(source);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// Hands the list to a target that asks for it (SelectionRequest), as a selection owner does.
void ServeList(Display* display, const XSelectionRequestEvent& request, const std::string& list, Atom uriList) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // A property of None tells the requestor that it was refused; it is replaced once the list has
    // been written in the wanted type.
    reply.xselection.property = None;
    if (request.target == uriList && request.property != None) {
        XChangeProperty(display, request.requestor, request.property, uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
        reply.xselection.property = request.property;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

// Waits for the client message `type` to `source`, serving the list meanwhile; false after `seconds`.
bool AwaitMessage(Display* display, Window source, Atom type, const Atoms& atoms, const std::string& list,
                  double seconds, XClientMessageEvent& message) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (Clock::now() < deadline) {
        XEvent event;
        // Requests for the list come before the awaited message, because a target may read the
        // data before it reports that it has finished.
        if (XCheckTypedWindowEvent(display, source, SelectionRequest, &event)) {
            ServeList(display, event.xselectionrequest, list, atoms.uriList);
            continue;
        }
        if (XCheckTypedWindowEvent(display, source, ClientMessage, &event)) {
            if (event.xclient.message_type == type) {
                message = event.xclient;
                return true;
            }
            // Other client messages are dropped, such as a further XdndStatus that arrives while
            // XdndFinished is awaited.
            continue;
        }
        // Sleeps until the connection has input, but at most 20 ms, so the deadline is still
        // checked when the target stays silent.
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 20);
    }
    return false;
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string FileUri(const std::string& path) {
    std::string uri = "file://";
    // Bytes are taken as unsigned, so those above 127 escape to two digits: a UTF-8 é (C3 A9)
    // becomes "%C3%A9".
    for (unsigned char c : path) {
        if (IsUnreserved(c)) {
            uri += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the closing null: a blank becomes
            // "%20".
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            uri += escape;
        }
    }
    return uri;
}

DropOutcome DropUris(const std::vector<std::string>& uris, int rootX, int rootY, double seconds) {
    Display* display = SharedDisplay();
    const Atoms atoms = InternAtoms(display);
    DropOutcome outcome;
    std::string list;
    // In text/uri-list each line ends with CR LF, the last one too.
    for (const std::string& uri : uris) list += uri + "\r\n";

    long targetVersion = 0;
    const Window target = TargetAt(display, atoms, rootX, rootY, targetVersion);
    outcome.targetFound = target != 0;
    if (!outcome.targetFound) return outcome;
    const long version = targetVersion < Version ? targetVersion : Version;

    // Never mapped, so it cannot cover the target; it exists to own the selection and to receive
    // messages.
    const Window source = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, atoms.selection, source, CurrentTime);
    // The version goes into the top byte, so 5 gives 0x05000000. The clear lowest bit says that
    // the types offered are all in this message.
    Send(display, target, atoms.enter, source, version << 24, static_cast<long>(atoms.uriList), None, None);
    // Both root coordinates share one item, x in the high half: (300, 200) becomes 300 * 65536 +
    // 200 = 19661000.
    Send(display, target, atoms.position, source, 0, (static_cast<long>(rootX) << 16) | rootY, CurrentTime,
         static_cast<long>(atoms.actionCopy));
    XClientMessageEvent answer{};
    if (AwaitMessage(display, source, atoms.status, atoms, list, seconds, answer)) {
        outcome.accepted = (answer.data.l[1] & 1) != 0;
    }
    // A refusal and a missing status both leave `accepted` false, and the target is then told that
    // the drag has left it.
    if (outcome.accepted) {
        Send(display, target, atoms.drop, source, 0, CurrentTime, 0, 0);
        if (AwaitMessage(display, source, atoms.finished, atoms, list, seconds, answer)) {
            outcome.finished = true;
            outcome.taken = (answer.data.l[1] & 1) != 0;
        }
    } else {
        Send(display, target, atoms.leave, source, 0, 0, 0, 0);
    }
    // Destroyed only after the last wait, since answers and list requests are addressed to this
    // window.
    XDestroyWindow(display, source);
    XSync(display, False);
    return outcome;
}

}  // namespace e2e
