// Drives a real program in a private X server: start it in a folder of its own with given files
// and command line, find its window, wait for a paint, take screenshots (kept as PNG files in the
// build folder), send keys and mouse input as a person would (XTest) and see how it ends.
//
// The program under test and how it is run (natively or under wine) are fixed by the build: see
// TestedProgram(). Every test process starts its own Xvfb on a display number the server picks
// itself, so tests may run in parallel.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/picture.h"

namespace e2e {

// Where screenshots and run folders go: the build folder of the e2e tests.
std::string OutputFolder();
// The folder of the fixture files.
std::string DataFolder();

// The folder a ProgramRun named `runName` starts the program in.
std::string RunFolder(const std::string& runName);

// The X server of this test process, started on first use and stopped at exit.
Display* SharedDisplay();

struct TestedProgram {
    std::string path;      // the executable
    bool underWine = false;
    std::string name;      // for messages and file names: lumicurve, Lumicurve32 or Lumicurve
};
const TestedProgram& ProgramUnderTest();

// One file to place into the program's folder: its name there and the fixture it is copied from.
struct FixtureFile {
    std::string name;
    std::string source;
};

// Whose file permissions the program has. The tests run as root, whom permission bits do not stop;
// BitsApply starts the program without the capabilities that override them (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH, CAP_FOWNER), so that a folder without write permission refuses it as it
// refuses any other user. Still root, so wine keeps its prefix. Under wine the wine server opens
// the files, so such a run first waits for the server of the prefix to end and starts its own
// without those capabilities, and on its end waits for that server to end in turn, so that the
// runs after it get a server with them again.
enum class Permissions { Root, BitsApply };

// Whether the program writes to the test's standard output or has none (as a Windows program
// started from Explorer or a prompt).
enum class Output { Inherited, Closed };

class ProgramRun {
public:
    // Starts the program in a fresh folder named after `runName` under OutputFolder(), holding
    // `files`, with `commandLine` split at blanks into its arguments (the programs join them
    // again with single blanks, as Windows hands a command line over).
    ProgramRun(const std::string& runName, const std::vector<FixtureFile>& files, const std::string& commandLine,
               Permissions permissions = Permissions::Root);
    // The same with the arguments as given, each one word however many blanks it holds (wine
    // quotes those that hold blanks in the Windows command line it makes of them). A file's name
    // may lead through folders, which are made.
    ProgramRun(const std::string& runName, const std::vector<FixtureFile>& files,
               const std::vector<std::string>& arguments, Permissions permissions = Permissions::Root,
               Output output = Output::Inherited);
    ~ProgramRun();  // kills the program if it still runs
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Waits for the program's viewable top-level window; false after `seconds`.
    bool WaitForWindow(double seconds = 30.0);
    Window window() const { return window_; }
    // The folder the program runs in.
    const std::string& folder() const { return folder_; }
    std::string Title() const;
    // Waits until the title satisfies `wanted` (or is `expected`); returns the last title seen.
    std::string WaitForTitleWhere(const std::function<bool(const std::string&)>& wanted, double seconds = 30.0) const;
    std::string WaitForTitle(const std::string& expected, double seconds = 30.0) const;
    // The client size in pixels as the X server sees it now.
    std::pair<int, int> ClientSize() const;

    // Waits until the client area has been painted (the X background is black and every paint
    // clears to the plot's background first, so all four corners are no longer black) and two
    // screenshots in a row agree. Returns that screenshot, saved as <run>-<label>.png.
    Picture WaitForPaint(const std::string& label, double seconds = 30.0);
    // Waits until the client area differs from `before` and has settled, as after a key.
    Picture WaitForChange(const Picture& before, const std::string& label, double seconds = 30.0);
    // Waits until the client area shows `expected`: after a change that the title tells before the
    // picture does, the picture before it may still be on the screen for a while.
    Picture WaitForPicture(const Picture& expected, const std::string& label, double seconds = 30.0);
    // Waits until two screenshots in a row agree and satisfy `wanted`: after input that the program
    // shows in several pictures (the moves of a drag), the one it shows at the end.
    Picture WaitForPictureWhere(const std::function<bool(const Picture&)>& wanted, const std::string& label,
                                double seconds = 30.0);
    Picture Screenshot() const;
    void Save(const Picture& image, const std::string& label) const;

    // Gives the window the keyboard focus (there is no window manager to do it).
    void Focus();
    // Presses and releases the key of each character of `text` (letters, digits, + and -).
    void Type(const std::string& text);
    void PressKey(unsigned long keysym);
    void ReleaseKey(unsigned long keysym);
    // The client-area pixel (x, y) on the screen, in root-window pixels.
    std::pair<int, int> OnScreen(int x, int y) const;
    // Pointer input at client-area pixel (x, y); it may lie outside the window.
    void MovePointer(int x, int y);
    void PressButton(unsigned button);
    void ReleaseButton(unsigned button);

    // Acts as a window manager would: a new client size, iconify (unmap, WM_STATE Iconic),
    // restore (WM_STATE Normal, map) and the close button (WM_DELETE_WINDOW). Resize returns once
    // the window has the size and its corners are painted (a grown window: painted at that size).
    bool Resize(int width, int height, double seconds = 10.0);
    void Minimise();
    void Restore();
    void Close();
    bool Shown() const;

    // Waits for the program to end and returns its exit status (-1 for a signal or a timeout).
    int WaitForExit(double seconds = 30.0);
    bool Running();
    // Stops and continues the program's process, so that input sent meanwhile waits in its queue
    // and reaches it all at once.
    void Suspend();
    void Resume();

private:
    void SetWmState(long state);
    std::string runName_;
    std::string folder_;
    std::unique_ptr<ChildProcess> process_;
    Window window_ = 0;
    Permissions permissions_ = Permissions::Root;
};

}  // namespace e2e
