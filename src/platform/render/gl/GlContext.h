#pragma once
#include <glm/vec2.hpp>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

// An SDL window with an OpenGL ES 3.0 context: portrait, resizable and high-DPI aware, drawing
// in drawable pixels (which differ from window units on high-DPI screens).
class GlContext {
public:
    struct Options {
        int width = 540;
        int height = 1170;
        std::string title = "Stormstride";
        bool resizable = true;
        // Without a display SDL can still draw into an invisible surface; fine for screenshots,
        // useless for playing.
        bool allowOffscreen = false;
    };

    // Null with SDL's reason when no display or no GL ES 3 context can be had. Sets LP_NUM_THREADS
    // (Mesa's software rasteriser threads) first, unless it is set already.
    static std::unique_ptr<GlContext> Open(const Options& options, std::string& error);
    // How many raster threads a software rasteriser gets on this many cores.
    static int SoftwareRasterThreads(int cores);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    SDL_Window* window() const { return _window; }
    glm::ivec2 drawableSize() const;
    glm::ivec2 windowSize() const;
    void Swap();
    // -1 adaptive, 1 every refresh, 0 none.
    int swapInterval() const { return _swapInterval; }
    const std::string& rendererName() const { return _renderer; }
    const std::string& videoDriver() const { return _driver; }

private:
    GlContext() = default;
    static void ChooseSoftwareRasterThreads();
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    int _swapInterval = 0;
    std::string _renderer;
    std::string _driver;
};

}  // namespace engine
