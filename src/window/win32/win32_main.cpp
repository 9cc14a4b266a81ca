// Lumicurve for Windows: the entry point, the window procedure and the WGL context.
//
// WinMain parses the command line and loads the data before any window exists, so that the window
// class and the window can carry the composed title. CreateWindowExA sends WM_CREATE (pixel format,
// rendering context, font lists) and then the first WM_SIZE, which fixes the PlotUnits scale and
// builds the first scene; ShowWindow and UpdateWindow paint it. From then on the message loop hands
// every message to WindowProc, which only translates: lifecycle messages go to the platform-neutral
// handlers, input messages to the input handlers, all of window/backend.h; a file dropped from
// Explorer comes as WM_DROPFILES (file_drop.cpp). "--help" and "--version" show their text and end
// the program before any of this.
#include <windows.h>

#include "window/backend.h"
#include "window/win32/file_drop.h"
#include "window/win32/program_request.h"

namespace {

constexpr UINT_PTR TimerId = 1;

HWND windowHandle = nullptr;
HDC deviceContext = nullptr;
HGLRC renderContext = nullptr;

static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the pixel-format descriptor is 40 bytes");

void CreateRenderContext(HWND window) {
    windowHandle = window;
    deviceContext = GetDC(window);
    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;  // 0x25
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 24;
    format.cDepthBits = 32;
    format.iLayerType = PFD_MAIN_PLANE;
    SetPixelFormat(deviceContext, ChoosePixelFormat(deviceContext, &format), &format);
    renderContext = wglCreateContext(deviceContext);
    wglMakeCurrent(deviceContext, renderContext);
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    PaintWindow();
    EndPaint(window, &paint);
}

struct ButtonMessage {
    UINT message;
    int32_t transition;
};
constexpr ButtonMessage ButtonMessages[] = {
    {WM_LBUTTONDOWN, ButtonLeftDown}, {WM_LBUTTONUP, ButtonLeftUp},
    {WM_RBUTTONDOWN, ButtonRightDown}, {WM_RBUTTONUP, ButtonRightUp},
};

// The button transition of a left or right button message; 0 for any other message.
int32_t ButtonTransition(UINT message) {
    for (const ButtonMessage& button : ButtonMessages) {
        if (button.message == message) return button.transition;
    }
    return 0;
}

// WM_MOUSEWHEEL goes to the window with the keyboard focus and gives the pointer in screen
// coordinates; like every other pointer message, it counts only over the client area.
void OnMouseWheel(HWND window, WPARAM wParam, LPARAM lParam) {
    POINT pointer{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    RECT client;
    if (!ScreenToClient(window, &pointer) || !GetClientRect(window, &client) || !PtInRect(&client, pointer)) return;
    HandleWheel(GET_WHEEL_DELTA_WPARAM(wParam), static_cast<unsigned>(pointer.x), static_cast<unsigned>(pointer.y));
}

// Each F5 reads the whole star again. F5 presses made while the program is busy (reading the star)
// wait in the queue: of those, one more reads the star again, and the others ask for nothing that
// reading does not do. They are told by the queue: until it has been empty once, two F5 presses
// are passed on. (Their message times cannot tell them: wine's run ahead of its tick count.)
struct ReloadPresses {
    int passedOnSinceEmpty = 0;
};
ReloadPresses reloadPresses;

// An auto-repeated F5 (bit 30 of lParam: the key was already down), or one passed over.
bool ReloadPressIgnored(LPARAM flags) {
    if ((flags & (LPARAM{1} << 30)) != 0) return true;
    if (reloadPresses.passedOnSinceEmpty >= 2) return true;
    ++reloadPresses.passedOnSinceEmpty;
    return false;
}

void NoteWhetherQueueEmpty() {
    MSG next;
    if (PeekMessageA(&next, nullptr, 0, 0, PM_NOREMOVE) == 0) reloadPresses.passedOnSinceEmpty = 0;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const unsigned pixelX = LOWORD(lParam);
    const unsigned pixelY = HIWORD(lParam);
    if (const int32_t transition = ButtonTransition(message)) {
        HandleButton(transition, pixelX, pixelY);
        return 0;
    }
    switch (message) {
    case WM_CREATE:
        CreateRenderContext(window);
        HandleCreate();
        AcceptFileDrops(window);
        return 0;
    case WM_DROPFILES:
        OpenDroppedFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_DESTROY:
        KillTimer(window, TimerId);
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) {
            HandleSize(true, 0, 0);
            break;
        }
        HandleSize(false, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_PAINT:
        Paint(window);
        break;
    case WM_KEYDOWN:
        if (wParam == VK_F5 && ReloadPressIgnored(lParam)) break;
        HandleKeyDown(static_cast<int>(wParam));
        break;
    case WM_KEYUP:
        HandleKeyUp(static_cast<int>(wParam));
        break;
    case WM_CHAR:
        HandleTypedChar(static_cast<unsigned>(wParam));
        return 0;
    case WM_TIMER:
        HandleTimerTick();
        return 0;
    case WM_MOUSEMOVE:
        HandleRightButtonHeld((wParam & MK_RBUTTON) != 0);
        HandlePointerMove(pixelX, pixelY);
        HandleMiddleButton((wParam & MK_MBUTTON) != 0, pixelX, pixelY);
        return 0;
    case WM_MOUSEWHEEL:
        OnMouseWheel(window, wParam, lParam);
        return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        HandleMiddleButton(message == WM_MBUTTONDOWN, pixelX, pixelY);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = WindowTitle();
    RegisterClassA(&windowClass);
}

}  // namespace

void RequestRepaint() { InvalidateRect(windowHandle, nullptr, FALSE); }

void StartTimer(int periodMs) { SetTimer(windowHandle, TimerId, static_cast<UINT>(periodMs), nullptr); }

void StopTimer() { KillTimer(windowHandle, TimerId); }

void PresentFrame() { SwapBuffers(deviceContext); }

void ShowTitle(const char* text) { SetWindowTextA(windowHandle, text); }

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand) {
    const ProgramRequest request = RequestOf(commandLine);
    if (request != ProgramRequest::View) {
        ShowRequested(request);
        return 0;
    }
    StartViewer(commandLine);
    if (!previousInstance) RegisterWindowClass(instance);
    HWND window = CreateWindowExA(0, WindowTitle(), WindowTitle(), WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                  CW_USEDEFAULT, CW_USEDEFAULT, InitialWindowWidth(), InitialWindowHeight(),
                                  nullptr, nullptr, instance, nullptr);
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) != 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        NoteWhetherQueueEmpty();
    }
    return static_cast<int>(message.wParam);
}
