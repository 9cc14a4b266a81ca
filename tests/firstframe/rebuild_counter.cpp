// Preloaded into the real viewer: counts the scene rebuilds (each begins by deleting the scene
// list, display list 1) until the first frame is presented, then reports the count and the time
// since the process started on standard error and ends the process. The GL calls go on to the
// real library unchanged.
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point loaded = Clock::now();
int rebuilds = 0;

template <class Function>
Function Real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void glDeleteLists(unsigned list, int range) {
    static auto real = Real<void (*)(unsigned, int)>("glDeleteLists");
    if (list == 1 && range == 1) ++rebuilds;
    real(list, range);
}

extern "C" void glXSwapBuffers(void* display, unsigned long drawable) {
    static auto real = Real<void (*)(void*, unsigned long)>("glXSwapBuffers");
    real(display, drawable);
    const double seconds = std::chrono::duration<double>(Clock::now() - loaded).count();
    std::fprintf(stderr, "first frame after %d rebuilds, %.3f s\n", rebuilds, seconds);
    std::fflush(stderr);
    _exit(0);
}
