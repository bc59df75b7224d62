#include "platform/render/gl/GlContext.h"

#include <SDL.h>
#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/render/gl/GlHeaders.h"

// GCC names an AddressSanitizer build with __SANITIZE_ADDRESS__; clang 14 only answers __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define STORMSTRIDE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STORMSTRIDE_ASAN 1
#endif
#endif

#if defined(STORMSTRIDE_ASAN)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace engine {
namespace {

// Leak reports can only name a library that is still loaded when the process ends. The GL driver is
// unloaded when the display closes, which would leave the caches it never frees as nameless leaks
// that no suppression can match; in sanitizer builds it stays loaded instead.
void KeepGraphicsDriverLoaded() {
#if defined(STORMSTRIDE_ASAN)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) -> int {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/dri/"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

// Mesa's software rasteriser allocates its vertex buffers afresh for every draw (hundreds of
// kilobytes for a character part) and frees them at once. With the allocator's default, sliding
// thresholds each such block is handed back to the system when freed and faulted in again, page by
// page, on the next draw: that was half the frame. Fixed thresholds keep those blocks in the heap
// for reuse; the heap still gives back a free top larger than the trim threshold.
void KeepDriverBuffersInHeap() {
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
}

}  // namespace

int GlContext::SoftwareRasterThreads(int cores) {
    // Mesa's llvmpipe starts one raster thread per core. Our portrait frame is only some 170 of its
    // 64-pixel tiles, cut into a few flushes, so each flush hands every thread a handful of tiles:
    // with a thread per core the threads spend more on waking and meeting at the end of each flush
    // than on pixels, and they crowd out the game's own thread, which feeds them. Measured on the
    // running test level at 540 × 1170 with 15 cores (shared with builds), as the median frame
    // against 15 threads in the same runs: 4 threads 0.89–0.92, 6 to 8 threads 0.83–0.99, 10 threads
    // 1.1. Half the cores, at most 8, stays in the good range and leaves the other half to the game
    // and to whatever else the machine runs; past 8 a frame this size has too few tiles to share.
    return std::clamp(cores / 2, 1, 8);
}

void GlContext::ChooseSoftwareRasterThreads() {
    // The player's (or a test's) own choice stands.
    if (const char* set = std::getenv("LP_NUM_THREADS"); set && *set) return;
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    // The cores this process may run on, which a container or taskset can make fewer than the machine's.
    const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : SDL_GetCPUCount();
    // Read by the driver when it starts, so before the first window or context.
    setenv("LP_NUM_THREADS", std::to_string(SoftwareRasterThreads(cores)).c_str(), 0);
}

std::unique_ptr<GlContext> GlContext::Open(const Options& options, std::string& error) {
    ChooseSoftwareRasterThreads();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (!options.allowOffscreen && (name == "offscreen" || name == "dummy")) {
        error = "SDL found only its '" + name + "' video driver";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    KeepDriverBuffersInHeap();
    std::unique_ptr<GlContext> c(new GlContext());
    c->_driver = name;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Screen cameras draw straight into the window.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    c->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (!c->_window) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    c->_context = SDL_GL_CreateContext(c->_window);
    if (!c->_context) {
        error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(c->_window, static_cast<SDL_GLContext>(c->_context));
    KeepGraphicsDriverLoaded();
    // Adaptive vsync where the driver has it: a late frame tears instead of waiting a whole refresh.
    if (SDL_GL_SetSwapInterval(-1) == 0) {
        c->_swapInterval = -1;
    } else if (SDL_GL_SetSwapInterval(1) == 0) {
        c->_swapInterval = 1;
    }
    const GLubyte* renderer = glGetString(GL_RENDERER);
    c->_renderer = renderer ? reinterpret_cast<const char*>(renderer) : "unknown";
    return c;
}

GlContext::~GlContext() {
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 GlContext::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

glm::ivec2 GlContext::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {w, h};
}

void GlContext::Swap() { SDL_GL_SwapWindow(_window); }

}  // namespace engine
