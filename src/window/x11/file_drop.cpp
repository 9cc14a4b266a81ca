/*
 * Answers a drag source's client messages and turns a finished drop into a path for
 * HandleFileDrop. AcceptFileDrops must run first, as it fills the one shared state that the other
 * functions read. An enter message settles whether files are on offer, position messages repeat
 * that answer to the source, and a drop message asks for the list. The list arrives later as a
 * selection event, so the source stays recorded between the two calls, and FinishDrop clears it.
 */
#include "window/x11/file_drop.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "window/backend.h"

namespace {

constexpr long ProtocolVersion = 5;
// The oldest source version whose messages carry what is read here (the drop's time).
constexpr long OldestSourceVersion = 3;
// The longest uri-list read, in the 32-bit units of a property request.
constexpr long LongestList = 1L << 18;

// InternAtoms fills this by position, so the order of the members must match its initialiser.
struct DropAtoms {
    Atom aware, enter, position, status, leave, drop, finished, selection, typeList, actionCopy, uriList;
};

struct FileDrop {
    Display* display = nullptr;
    Window window = 0;
    DropAtoms atoms{};
    // The source of the drag over the window, and whether it offers text/uri-list.
    Window source = 0;
    // Settled once on enter; the position and drop messages rely on it without asking the source
    // again.
    bool offersFiles = false;
};

FileDrop fileDrop;

DropAtoms InternAtoms(Display* display) {
    auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
    return DropAtoms{atom("XdndAware"),     atom("XdndEnter"),    atom("XdndPosition"), atom("XdndStatus"),
                     atom("XdndLeave"),     atom("XdndDrop"),     atom("XdndFinished"), atom("XdndSelection"),
                     atom("XdndTypeList"),  atom("XdndActionCopy"), atom("text/uri-list")};
}

// Needs fileDrop.source set, as the reply is addressed to it. The zeroed event leaves the unused
// data items at 0.
void SendToSource(Atom type, long accepted, long action) {
    XEvent reply{};
    reply.xclient.type = ClientMessage;
    reply.xclient.display = fileDrop.display;
    reply.xclient.window = fileDrop.source;
    reply.xclient.message_type = type;
    reply.xclient.format = 32;
    reply.xclient.data.l[0] = static_cast<long>(fileDrop.window);
    reply.xclient.data.l[1] = accepted;
    // XdndStatus: l[2] and l[3] an empty rectangle, so that every move brings a position; XdndFinished:
    // the action taken in l[2].
    reply.xclient.data.l[type == fileDrop.atoms.status ? 4 : 2] = action;
    XSendEvent(fileDrop.display, fileDrop.source, False, NoEventMask, &reply);
    // Without the flush the reply could wait in Xlib's buffer while the dropped file is being
    // read.
    XFlush(fileDrop.display);
}

// The reply goes out before the source is cleared, since SendToSource reads it. With the source at
// 0, a late selection event is ignored.
void FinishDrop(bool accepted) {
    SendToSource(fileDrop.atoms.finished, accepted ? 1 : 0, accepted ? static_cast<long>(fileDrop.atoms.actionCopy) : None);
    fileDrop.source = 0;
    fileDrop.offersFiles = false;
}

// More than three types are listed in the source's XdndTypeList property.
bool TypeListOffersFiles(Window source) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    bool offers = false;
    if (XGetWindowProperty(fileDrop.display, source, fileDrop.atoms.typeList, 0, LongestList, False, XA_ATOM, &type,
                           &format, &count, &remaining, &data) == Success && data != nullptr) {
        const Atom* types = reinterpret_cast<const Atom*>(data);
        // Xlib hands back 32-bit items as longs, the width of Atom, so the array can be indexed
        // directly; any other format is not read.
        for (unsigned long i = 0; format == 32 && i < count; ++i) offers = offers || types[i] == fileDrop.atoms.uriList;
        XFree(data);
    }
    return offers;
}

// A source of a protocol version the window does not speak is refused its drops.
void OnEnter(const XClientMessageEvent& message) {
    fileDrop.source = static_cast<Window>(message.data.l[0]);
    // The version is in the top byte and the list flag in bit 0: 0x05000001 gives version 5 with a
    // type list.
    const long version = (static_cast<unsigned long>(message.data.l[1]) >> 24) & 0xFF;
    fileDrop.offersFiles = false;
    if (version < OldestSourceVersion || version > ProtocolVersion) return;
    const bool listed = (message.data.l[1] & 1) != 0;
    fileDrop.offersFiles = listed && TypeListOffersFiles(fileDrop.source);
    // Up to three types travel in the message itself, in items 2 to 4.
    for (int i = 2; i <= 4; ++i) {
        fileDrop.offersFiles = fileDrop.offersFiles || static_cast<Atom>(message.data.l[i]) == fileDrop.atoms.uriList;
    }
}

void OnPosition(const XClientMessageEvent& message) {
    fileDrop.source = static_cast<Window>(message.data.l[0]);
    SendToSource(fileDrop.atoms.status, fileDrop.offersFiles ? 1 : 0,
                 fileDrop.offersFiles ? static_cast<long>(fileDrop.atoms.actionCopy) : None);
}

void OnDrop(const XClientMessageEvent& message) {
    fileDrop.source = static_cast<Window>(message.data.l[0]);
    if (!fileDrop.offersFiles) {
        FinishDrop(false);
        return;
    }
    // Only a request: the source puts the list into the selection-named property of this window,
    // where ReadUriList fetches it once the selection event comes.
    XConvertSelection(fileDrop.display, fileDrop.atoms.selection, fileDrop.atoms.uriList, fileDrop.atoms.selection,
                      fileDrop.window, static_cast<Time>(message.data.l[2]));
}

std::string HostName() {
    // The zeroed extra byte is withheld from gethostname, so the name is terminated even when cut
    // short.
    char name[HOST_NAME_MAX + 1] = {};
    return gethostname(name, sizeof name - 1) == 0 ? name : "";
}

// Empty when the property is absent or not made of bytes. LongestList allows 262144 units of 4
// bytes, 1 MiB; True deletes the property once read to its end.
std::string ReadUriList() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::string list;
    if (XGetWindowProperty(fileDrop.display, fileDrop.window, fileDrop.atoms.selection, 0, LongestList, True,
                           AnyPropertyType, &type, &format, &count, &remaining, &data) == Success && data != nullptr) {
        if (format == 8) list.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return list;
}

}  // namespace

void AcceptFileDrops(Display* display, Window window) {
    fileDrop.display = display;
    fileDrop.window = window;
    fileDrop.atoms = InternAtoms(display);
    // A long, because Xlib reads format 32 property data as longs.
    const long version = ProtocolVersion;
    XChangeProperty(display, window, fileDrop.atoms.aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
}

bool HandleDropMessage(const XClientMessageEvent& message) {
    const DropAtoms& atoms = fileDrop.atoms;
    // The data is read as longs below, which only format 32 fills.
    if (fileDrop.display == nullptr || message.format != 32) return false;
    if (message.message_type == atoms.enter) {
        OnEnter(message);
    } else if (message.message_type == atoms.position) {
        OnPosition(message);
    } else if (message.message_type == atoms.leave) {
        fileDrop.source = 0;
        fileDrop.offersFiles = false;
    } else if (message.message_type == atoms.drop) {
        OnDrop(message);
    } else {
        return false;
    }
    return true;
}

void HandleDropSelection(const XSelectionEvent& selection) {
    if (fileDrop.source == 0 || selection.selection != fileDrop.atoms.selection) return;
    // A property of None means the source could not supply the list; the path is then empty and
    // the drop is reported as not accepted.
    const std::string path = selection.property == None ? "" : FirstLocalFile(ReadUriList(), HostName());
    // The source learns at once that the drop is done: reading a large star takes a while.
    FinishDrop(!path.empty());
    if (!path.empty()) HandleFileDrop(path.c_str());
}
