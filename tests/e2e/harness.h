// Drives a real program in a private X server: start it in a folder of its own with given files
// and command line, find its window, wait for a paint, take screenshots (kept as PNG files in the
// build folder), send keys and mouse input as a person would (XTest) and see how it ends.
//
// The program under test and how it is run (natively or under wine) are fixed by the build: see
// TestedProgram(). Every test process starts its own Xvfb on a display number the server picks
// itself, so tests may run in parallel.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct Rgb {
    int red = 0, green = 0, blue = 0;
};
bool operator==(const Rgb& a, const Rgb& b);
// Within `tolerance` on each channel.
bool Near(const Rgb& a, const Rgb& b, int tolerance = 3);
std::string Describe(const Rgb& colour);

// A palette entry of three floats in 0..1 as the 24-bit framebuffer stores it.
Rgb FromFloats(const float colour[3]);

// The client area of a window, rows from the top.
struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};
bool operator==(const Image& a, const Image& b);

// Writes `image` as an 8-bit RGB PNG; false on failure.
bool SavePng(const Image& image, const std::string& path);

// Where screenshots and run folders go: the build folder of the e2e tests.
std::string OutputFolder();
// The folder of the fixture files.
std::string DataFolder();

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

class ProgramRun {
public:
    // Starts the program in a fresh folder named after `runName` under OutputFolder(), holding
    // `files`, with `commandLine` split at blanks into its arguments (the programs join them
    // again with single blanks, as Windows hands a command line over).
    ProgramRun(const std::string& runName, const std::vector<FixtureFile>& files, const std::string& commandLine,
               Permissions permissions = Permissions::Root);
    ~ProgramRun();  // kills the program if it still runs
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Waits for the program's viewable top-level window; false after `seconds`.
    bool WaitForWindow(double seconds = 30.0);
    Window window() const { return window_; }
    // The folder the program runs in.
    const std::string& folder() const { return folder_; }
    std::string Title() const;
    // The client size in pixels as the X server sees it now.
    std::pair<int, int> ClientSize() const;

    // Waits until the client area has been painted (the X background is black and every paint
    // clears to the plot's background first, so all four corners are no longer black) and two
    // screenshots in a row agree. Returns that screenshot, saved as <run>-<label>.png.
    Image WaitForPaint(const std::string& label, double seconds = 30.0);
    // Waits until the client area differs from `before` and has settled, as after a key.
    Image WaitForChange(const Image& before, const std::string& label, double seconds = 30.0);
    Image Screenshot() const;
    void Save(const Image& image, const std::string& label) const;

    // Gives the window the keyboard focus (there is no window manager to do it).
    void Focus();
    // Presses and releases the key of each character of `text` (letters, digits, + and -).
    void Type(const std::string& text);
    void PressKey(unsigned long keysym);
    void ReleaseKey(unsigned long keysym);
    // Pointer input at client-area pixel (x, y); it may lie outside the window.
    void MovePointer(int x, int y);
    void PressButton(unsigned button);
    void ReleaseButton(unsigned button);

    // Acts as a window manager would: a new client size, iconify (unmap, WM_STATE Iconic),
    // restore (WM_STATE Normal, map) and the close button (WM_DELETE_WINDOW).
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
    pid_t pid_ = -1;
    int exitStatus_ = -1;
    bool ended_ = false;
    Window window_ = 0;
    Permissions permissions_ = Permissions::Root;
};

}  // namespace e2e
