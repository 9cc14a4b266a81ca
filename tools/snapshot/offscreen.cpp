/*
 * Builds an OpenGL context without a window in a fixed order: display, configuration, pbuffer, API
 * binding, context, make current. OpenOffscreen stores each handle in the target as soon as it has
 * it, so CloseOffscreen can release what a failed start left behind. ReadFrame works between the
 * two, while the context is current.
 */
#include "snapshot/offscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

#include "draw/gl.h"
#include "window/view_picture.h"

namespace {

std::string EglFailure(const char* what) {
    char text[96];
    // eglGetError reports the latest EGL call of this thread and resets the error, so this must
    // run before another EGL call.
    std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04X)", what, static_cast<unsigned>(eglGetError()));
    return text;
}

// Exactly 8 bits per colour channel, like the 24-bit visual the viewer draws into: a deeper
// buffer would round the palette's 4-bit colours differently.
EGLConfig ChooseRgb888(EGLDisplay display) {
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                             EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLint count = 0;
    // With no array given, the call only counts the matches, which sizes the vector for the second
    // call.
    if (!eglChooseConfig(display, wanted, nullptr, 0, &count) || count <= 0) return nullptr;
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    eglChooseConfig(display, wanted, configs.data(), count, &count);
    // The sizes asked for are minimums, and EGL sorts deeper colour first, so a 10-bit
    // configuration can precede an 8-bit one. The real sizes are therefore compared.
    for (EGLConfig config : configs) {
        EGLint red = 0, green = 0, blue = 0;
        eglGetConfigAttrib(display, config, EGL_RED_SIZE, &red);
        eglGetConfigAttrib(display, config, EGL_GREEN_SIZE, &green);
        eglGetConfigAttrib(display, config, EGL_BLUE_SIZE, &blue);
        if (red == 8 && green == 8 && blue == 8) return config;
    }
    return nullptr;
}

EGLDisplay OpenSurfacelessDisplay() {
    // This is an extension function, so its address is asked for at run time.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

bool OpenOffscreen(OffscreenTarget& target, int width, int height, std::string& error) {
    EGLDisplay display = OpenSurfacelessDisplay();
    if (display == EGL_NO_DISPLAY) {
        error = "Mesa's surfaceless EGL platform is not available";
        return false;
    }
    if (!eglInitialize(display, nullptr, nullptr)) {
        error = EglFailure("eglInitialize");
        return false;
    }
    // Until this is set CloseOffscreen returns at once; from here on it cleans up after the
    // failures below.
    target.display = display;
    EGLConfig config = ChooseRgb888(display);
    if (config == nullptr) {
        error = "no EGL configuration with 8-bit red, green and blue for a pbuffer";
        return false;
    }
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    target.surface = eglCreatePbufferSurface(display, config, size);
    if (target.surface == EGL_NO_SURFACE) {
        error = EglFailure("eglCreatePbufferSurface");
        return false;
    }
    // eglCreateContext makes a context for the API bound to the thread, which is OpenGL ES by
    // default, so this has to come first.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = EglFailure("eglBindAPI(OpenGL)");
        return false;
    }
    const EGLint legacy[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    target.context = eglCreateContext(display, config, EGL_NO_CONTEXT, legacy);
    if (target.context == EGL_NO_CONTEXT) {
        error = EglFailure("eglCreateContext(compatibility profile)");
        return false;
    }
    if (!eglMakeCurrent(display, target.surface, target.surface, target.context)) {
        error = EglFailure("eglMakeCurrent");
        return false;
    }
    target.width = width;
    target.height = height;
    return true;
}

std::vector<unsigned char> ReadFrame(const OffscreenTarget& target) {
    // Only the size is passed on: the pixels come from the context current on the calling thread,
    // not from the handles in target.
    return ReadBackBuffer(target.width, target.height);
}

void CloseOffscreen(OffscreenTarget& target) {
    if (target.display == nullptr) return;
    // A context that is still current is not freed when destroyed, so it is released first.
    eglMakeCurrent(target.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (target.context != nullptr) eglDestroyContext(target.display, target.context);
    if (target.surface != nullptr) eglDestroySurface(target.display, target.surface);
    // The display stays initialised until the process ends, as the viewer's context does:
    // terminating it unloads Mesa's driver, whose last allocations then look leaked to LeakSanitizer.
    target = OffscreenTarget{};
}
