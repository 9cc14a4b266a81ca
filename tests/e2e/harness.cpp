/*
 * Runs the program under test on a private X server and acts as its user and window manager.
 * SharedDisplay starts the server on first use and puts its address into DISPLAY; a ProgramRun
 * then fills a fresh folder and starts the process there. WaitForWindow must succeed before the
 * window calls, since it stores the window they work on. Input goes through XTest or plain X
 * requests, and results are read by polling titles and screenshots until a condition holds or a
 * deadline passes. Windows are found by looking at the whole screen, so runs in one process must
 * follow each other, not overlap.
 */
#include "harness.h"

#include "xserver/private_x_server.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

bool Before(Clock::time_point deadline) { return Clock::now() < deadline; }

// Counts in whole milliseconds, so fractions of a second work: 0.5 gives a deadline 500 ms away.
Clock::time_point After(double seconds) {
    return Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
}

// Windows come and go under the harness's feet (a program that ends, wine's helper windows):
// a request on a window that is gone must not end the test process.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The harness's own X server, and its connection.
struct XServer {
    // Starts as a member initialiser, so the constructor body already finds the server's display
    // name, empty when the start failed.
    PrivateXServer server = StartPrivateXServer();
    Display* display = nullptr;

    XServer() {
        if (server.display.empty()) throw std::runtime_error("Xvfb did not start");
        // Set in the test's own environment, before any program is started, so that child
        // processes which inherit it connect to this server.
        setenv("DISPLAY", server.display.c_str(), 1);
        display = XOpenDisplay(server.display.c_str());
        if (display == nullptr) throw std::runtime_error("cannot open " + server.display);
        // The handler applies to the whole process, not just to this connection; failed requests
        // then show only in their return values.
        XSetErrorHandler(IgnoreXError);
    }
    ~XServer() {
        // The connection closes while the server still runs: Xlib treats a lost connection as
        // fatal and would end the test process.
        if (display != nullptr) XCloseDisplay(display);
        StopPrivateXServer(server);
    }
};

// Reads at most 1024 units of 32 bits, that is 4096 bytes. A property that is missing or of
// another type gives an empty string.
std::string ReadTextProperty(Display* display, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count, &remaining,
                           &data) == Success && data != nullptr) {
        if (format == 8) text.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return text;
}

// The program's window: the one viewable top-level window of some size (wine adds 1 x 1 helpers).
Window FindProgramWindow(Display* display) {
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0) return 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // A window may vanish between the listing and this request; it is then skipped.
        if (XGetWindowAttributes(display, children[i], &attributes) == 0) continue;
        // XQueryTree lists children from bottom to top, so if several windows match, the topmost
        // one is kept.
        if (attributes.map_state == IsViewable && attributes.width > 50 && attributes.height > 50) found = children[i];
    }
    if (children != nullptr) XFree(children);
    return found;
}

// Quotes have no meaning here, and runs of blanks count as one: " a  b " gives "a" and "b". An
// argument that holds a blank needs the constructor that takes a vector.
std::vector<std::string> SplitAtBlanks(const std::string& commandLine) {
    std::vector<std::string> words;
    std::istringstream stream(commandLine);
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

// XTest takes physical keys, so the keysym is first mapped to a key code. The XSync makes the
// server handle the event before the call returns.
void FakeKey(Display* display, unsigned long keysym, bool press) {
    KeyCode code = XKeysymToKeycode(display, static_cast<KeySym>(keysym));
    XTestFakeKeyEvent(display, code, press ? True : False, CurrentTime);
    XSync(display, False);
}

// Keysyms of Latin-1 characters equal their character codes, so 'a' is 0x61; the unsigned cast
// keeps codes above 127 from turning into huge values.
unsigned long KeysymOf(char character) {
    if (character == '+') return XK_plus;
    if (character == '-') return XK_minus;
    return static_cast<unsigned long>(static_cast<unsigned char>(character));
}

}  // namespace

std::string OutputFolder() { return LUMICURVE_E2E_OUTPUT; }
std::string DataFolder() { return LUMICURVE_E2E_DATA; }

// The program's name is part of the folder, so builds that share an output folder do not overwrite
// each other: run "zoom" of lumicurve uses runs/lumicurve-zoom.
std::string RunFolder(const std::string& runName) {
    return (fs::path(OutputFolder()) / "runs" / (ProgramUnderTest().name + "-" + runName)).string();
}

// The local static is built on the first call and destroyed at normal process exit, which closes
// the connection and stops the server.
Display* SharedDisplay() {
    static XServer server;
    return server.display;
}

// Path and wine flag are compile-time definitions. The stem drops folder and extension, so
// Lumicurve32.exe is named Lumicurve32.
const TestedProgram& ProgramUnderTest() {
    static const TestedProgram program{LUMICURVE_E2E_PROGRAM, LUMICURVE_E2E_WINE != 0,
                                       fs::path(LUMICURVE_E2E_PROGRAM).stem().string()};
    return program;
}

namespace {

// The wine server of the prefix (WINEPREFIX) stays a few seconds after its last program ended.
void WaitForWineServerToEnd() {
    // The -w option blocks until the server has ended. A failure is only reported, and the run
    // goes on.
    if (RunCommand({{"wineserver", "-w"}}).exitStatus != 0) std::fprintf(stderr, "wineserver -w failed\n");
}

}  // namespace

ProgramRun::ProgramRun(const std::string& runName, const std::vector<FixtureFile>& files,
                       const std::string& commandLine, Permissions permissions)
    : ProgramRun(runName, files, SplitAtBlanks(commandLine), permissions) {}

// The order matters: the display comes first because it sets DISPLAY, then the folder is filled,
// and the process starts last, when its files are in place.
ProgramRun::ProgramRun(const std::string& runName, const std::vector<FixtureFile>& files,
                       const std::vector<std::string>& arguments, Permissions permissions, Output output)
    : runName_(ProgramUnderTest().name + "-" + runName), permissions_(permissions) {
    Display* display = SharedDisplay();
    fs::path folder = RunFolder(runName);
    folder_ = folder.string();
    // Leftovers of an earlier run must go, since copy_file throws when the destination already
    // exists. For the same reason two fixtures may not share a name.
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const FixtureFile& file : files) {
        fs::create_directories((folder / file.name).parent_path());
        fs::copy_file(file.source, folder / file.name);
    }
    Command command;
    const TestedProgram& program = ProgramUnderTest();
    if (program.underWine) command.words.push_back("wine");
    command.words.push_back(program.path);
    for (const std::string& word : arguments) command.words.push_back(word);
    command.folder = folder_;
    command.permissionBitsApply = permissions == Permissions::BitsApply;
    // Descriptor 1 is standard output; standard error stays as it is.
    if (output == Output::Closed) command.beforeExec = [] { close(1); };
    if (program.underWine && permissions == Permissions::BitsApply) WaitForWineServerToEnd();
    XSync(display, False);
    process_ = std::make_unique<ChildProcess>(command);
}

// The process is ended explicitly here, because the member itself would be destroyed only after
// this body, too late for the two waits below. The wait for the window gives up after 10 seconds.
ProgramRun::~ProgramRun() {
    process_.reset();  // kills the program if it still runs
    // The next run must not find this program's window.
    for (auto deadline = After(10.0); Before(deadline) && FindProgramWindow(SharedDisplay()) != 0;) Pause(50);
    if (ProgramUnderTest().underWine && permissions_ == Permissions::BitsApply) WaitForWineServerToEnd();
}

// Looks for the window before checking the process, and stops early once the program has ended, so
// a failed start does not use up the full timeout. The window found stays in `window_` for the
// other methods.
bool ProgramRun::WaitForWindow(double seconds) {
    Display* display = SharedDisplay();
    for (auto deadline = After(seconds); Before(deadline); Pause(50)) {
        window_ = FindProgramWindow(display);
        if (window_ != 0) return true;
        if (!Running()) return false;
    }
    return false;
}

// Prefers the UTF-8 title and falls back to the older WM_NAME; the result is empty when neither
// can be read.
std::string ProgramRun::Title() const {
    Display* display = SharedDisplay();
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    std::string title = ReadTextProperty(display, window_, XInternAtom(display, "_NET_WM_NAME", False), utf8);
    if (title.empty()) title = ReadTextProperty(display, window_, XA_WM_NAME, XA_STRING);
    return title;
}

// Returns the last title on a timeout as well, so the caller must check the result itself.
std::string ProgramRun::WaitForTitleWhere(const std::function<bool(const std::string&)>& wanted, double seconds) const {
    std::string title = Title();
    for (auto deadline = After(seconds); !wanted(title) && Before(deadline); title = Title()) Pause(50);
    return title;
}

std::string ProgramRun::WaitForTitle(const std::string& expected, double seconds) const {
    return WaitForTitleWhere([&](const std::string& title) { return title == expected; }, seconds);
}

std::pair<int, int> ProgramRun::ClientSize() const {
    // Zeroed first, so a request that fails because the window is gone reports 0 x 0.
    XWindowAttributes attributes{};
    XGetWindowAttributes(SharedDisplay(), window_, &attributes);
    return {attributes.width, attributes.height};
}

Picture ProgramRun::Screenshot() const {
    Display* display = SharedDisplay();
    Picture image;
    auto [width, height] = ClientSize();
    Window root = DefaultRootWindow(display), child = 0;
    int left = 0, top = 0;
    XTranslateCoordinates(display, window_, root, 0, 0, &left, &top, &child);
    // From the root window: what is on the screen, whichever child window wine draws into.
    XImage* grab = XGetImage(display, root, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height),
                             AllPlanes, ZPixmap);
    // The server refuses an area that reaches beyond the screen, and the result is then an empty
    // picture.
    if (grab == nullptr) return image;
    image.width = width;
    image.height = height;
    image.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned long pixel = XGetPixel(grab, x, y);
            // The shifts expect 8 bits per channel with red on top: pixel 0x123456 is stored as
            // 0x12, 0x34, 0x56.
            image.rgb.push_back(static_cast<unsigned char>((pixel & grab->red_mask) >> 16));
            image.rgb.push_back(static_cast<unsigned char>((pixel & grab->green_mask) >> 8));
            image.rgb.push_back(static_cast<unsigned char>(pixel & grab->blue_mask));
        }
    XDestroyImage(grab);
    return image;
}

// A picture that cannot be written is only reported on stderr and does not fail the test by
// itself.
void ProgramRun::Save(const Picture& image, const std::string& label) const {
    fs::path folder = fs::path(OutputFolder()) / "screenshots";
    fs::create_directories(folder);
    std::string reason;
    if (!WritePicture(image, (folder / (runName_ + "-" + label + ".png")).string(), reason))
        std::fprintf(stderr, "screenshot %s not saved: %s\n", label.c_str(), reason.c_str());
}

namespace {

// The X background is black and every paint clears to the plot's background first: a corner still
// black has not been painted (at the window's first size, or at a new one).
bool CornersPainted(const Picture& picture) {
    const Rgb black{};
    // The size check comes first, so an empty screenshot counts as unpainted and its pixels are
    // not read.
    return picture.width >= 2 && picture.height >= 2 && !(picture.At(0, 0) == black) &&
           !(picture.At(picture.width - 1, 0) == black) && !(picture.At(0, picture.height - 1) == black) &&
           !(picture.At(picture.width - 1, picture.height - 1) == black);
}

}  // namespace

// Polls every 150 ms and stops when the wanted picture equals the one before it, which keeps a
// half-drawn frame from being returned. On a timeout the last screenshot is still saved and
// returned, so the caller has to test it.
Picture ProgramRun::WaitForPictureWhere(const std::function<bool(const Picture&)>& wanted, const std::string& label,
                                        double seconds) {
    Picture previous;
    Picture latest;
    for (auto deadline = After(seconds); Before(deadline); Pause(150)) {
        latest = Screenshot();
        if (wanted(latest) && latest == previous) break;
        previous = latest;
    }
    Save(latest, label);
    return latest;
}

Picture ProgramRun::WaitForPaint(const std::string& label, double seconds) {
    return WaitForPictureWhere(CornersPainted, label, seconds);
}

// After a timeout the returned picture may still equal `before`, which is how a test can tell that
// nothing changed.
Picture ProgramRun::WaitForChange(const Picture& before, const std::string& label, double seconds) {
    return WaitForPictureWhere([&](const Picture& latest) { return !(latest == before); }, label, seconds);
}

Picture ProgramRun::WaitForPicture(const Picture& expected, const std::string& label, double seconds) {
    return WaitForPictureWhere([&](const Picture& latest) { return latest == expected; }, label, seconds);
}

// The server grants focus only to a viewable window, so it must be shown. The pause gives the
// program time to handle the focus event before keys arrive.
void ProgramRun::Focus() {
    Display* display = SharedDisplay();
    XRaiseWindow(display, window_);
    XSetInputFocus(display, window_, RevertToParent, CurrentTime);
    XSync(display, False);
    Pause(200);
}

void ProgramRun::Type(const std::string& text) {
    for (char character : text) {
        PressKey(KeysymOf(character));
        ReleaseKey(KeysymOf(character));
    }
}

void ProgramRun::PressKey(unsigned long keysym) { FakeKey(SharedDisplay(), keysym, true); }
void ProgramRun::ReleaseKey(unsigned long keysym) { FakeKey(SharedDisplay(), keysym, false); }

// Works for points outside the client area too, since the translation just adds the window's
// position: in a window at (100, 50), pixel (-5, 10) is (95, 60) on the screen.
std::pair<int, int> ProgramRun::OnScreen(int x, int y) const {
    Display* display = SharedDisplay();
    Window child = 0;
    int rootX = 0, rootY = 0;
    XTranslateCoordinates(display, window_, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    return {rootX, rootY};
}

void ProgramRun::MovePointer(int x, int y) {
    Display* display = SharedDisplay();
    const auto [rootX, rootY] = OnScreen(x, y);
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XSync(display, False);
}

// Carries no position: the press lands wherever the pointer is, so MovePointer comes first.
void ProgramRun::PressButton(unsigned button) {
    XTestFakeButtonEvent(SharedDisplay(), button, True, CurrentTime);
    XSync(SharedDisplay(), False);
}

void ProgramRun::ReleaseButton(unsigned button) {
    XTestFakeButtonEvent(SharedDisplay(), button, False, CurrentTime);
    XSync(SharedDisplay(), False);
}

// Without a window manager the request goes straight to the window. False means that size and
// painted corners were not seen together in time.
bool ProgramRun::Resize(int width, int height, double seconds) {
    XResizeWindow(SharedDisplay(), window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(SharedDisplay(), False);
    // The size first, then the paint at that size: until the program has painted, what a grown
    // window gained is black and the rest still shows the picture of the size before.
    for (auto deadline = After(seconds); Before(deadline); Pause(50))
        if (ClientSize() == std::make_pair(width, height) && CornersPainted(Screenshot())) return true;
    return false;
}

void ProgramRun::SetWmState(long state) {
    Display* display = SharedDisplay();
    Atom wmState = XInternAtom(display, "WM_STATE", False);
    // Format 32 data is passed to Xlib as longs. The second item is the icon window, of which
    // there is none.
    long data[2] = {state, static_cast<long>(None)};
    XChangeProperty(display, window_, wmState, wmState, 32, PropModeReplace, reinterpret_cast<unsigned char*>(data), 2);
    XSync(display, False);
}

// The state first, while the window is still mapped: wine takes a WM_STATE change of a mapped
// window as the window manager's minimise or restore.
void ProgramRun::Minimise() {
    SetWmState(IconicState);
    Pause(300);
    XUnmapWindow(SharedDisplay(), window_);
    XSync(SharedDisplay(), False);
}

// Mirrors Minimise: the window is mapped first and the state set afterwards, so that the change
// again reaches a mapped window. The pause lets the program handle the mapping in between.
void ProgramRun::Restore() {
    XMapWindow(SharedDisplay(), window_);
    XSync(SharedDisplay(), False);
    Pause(300);
    SetWmState(NormalState);
}

// False for a window that is gone as well as for one that is unmapped.
bool ProgramRun::Shown() const {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(SharedDisplay(), window_, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Only asks the program to close, as a window manager does; it may take its time, so WaitForExit
// is needed to see the end.
void ProgramRun::Close() {
    Display* display = SharedDisplay();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window_, False, NoEventMask, &event);
    XSync(display, False);
}

// SIGSTOP cannot be caught or ignored, so the process halts without a chance to react.
void ProgramRun::Suspend() { process_->Signal(SIGSTOP); }

void ProgramRun::Resume() {
    // Makes the server handle the requests sent so far before the process continues, so their
    // events are already on the way when it wakes.
    XSync(SharedDisplay(), False);
    process_->Signal(SIGCONT);
}

bool ProgramRun::Running() { return process_->Running(); }

int ProgramRun::WaitForExit(double seconds) { return process_->WaitFor(seconds); }

}  // namespace e2e
