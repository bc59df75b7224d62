/*
 * Keeps one GL window and one system font for the whole test program and lends them to each test's
 * renderer. A gtest global environment fills the two function-local holders before the first test
 * and empties them after the last. A test can call ResizeWindow, then StartRenderer, which takes
 * the window's size at that moment, then Grab once something is drawn, and finally StopRenderer.
 */
#include "screenshot/TestWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/render/Font.h"
#include "platform/render/gl/FreeTypeFontSource.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/Screenshot.h"

namespace shots {
namespace {

std::unique_ptr<engine::GlContext>& TheWindow() {
    static std::unique_ptr<engine::GlContext> window;
    return window;
}

// Opened once: finding and loading the system font is slow, and every test's engine can share it.
std::shared_ptr<engine::Font>& TheFont() {
    static std::shared_ptr<engine::Font> font;
    return font;
}

struct WindowEnvironment : ::testing::Environment {
    // A missing window or font does not stop the run here. Its holder just stays null, and a
    // missing window then fails the tests that call ResizeWindow or StartRenderer.
    void SetUp() override {
        std::string error;
        engine::GlContext::Options o;
        o.width = kWindowWidth;
        o.height = kWindowHeight;
        o.resizable = false;
        TheWindow() = engine::GlContext::Open(o, error);
        if (!TheWindow()) std::fprintf(stderr, "no window: %s\n", error.c_str());
        if (auto source = engine::FreeTypeFontSource::OpenSystemFont(error))
            TheFont() = std::make_shared<engine::Font>(std::move(source));
    }
    void TearDown() override {
        // The font is let go first, while the window and its GL context are still open.
        TheFont().reset();
        TheWindow().reset();
    }
};

// Registered during static initialisation, so it is in place before the tests run. gtest takes
// ownership of the object and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

}  // namespace

engine::GlContext* Window() { return TheWindow().get(); }

const std::shared_ptr<engine::Font>& SystemFont() { return TheFont(); }

::testing::AssertionResult ResizeWindow(int width, int height) {
    if (!Window())
        return ::testing::AssertionFailure()
               << "the screenshot tests need a display (they run under xvfb-run)";
    SDL_SetWindowSize(Window()->window(), width, height);
    SDL_PumpEvents();
    // Compares the size in drawn pixels, so a clipped or scaled window fails here rather than as a
    // picture of the wrong size.
    if (Window()->drawableSize() != glm::ivec2(width, height))
        return ::testing::AssertionFailure()
               << "the virtual screen must hold a " << width << " x " << height << " window";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult StartRenderer(engine::GlRenderer& renderer, engine::Engine& engine) {
    if (!Window())
        return ::testing::AssertionFailure()
               << "the screenshot tests need a display (they run under xvfb-run)";
    engine::Font::SetDefault(SystemFont());
    std::string error;
    if (!renderer.Init(error)) return ::testing::AssertionFailure() << error;
    const glm::ivec2 size = Window()->drawableSize();
    renderer.SetDrawableSize(size.x, size.y);
    engine.AddSystem(&renderer);
    return ::testing::AssertionSuccess();
}

void StopRenderer(engine::GlRenderer& renderer, engine::Engine& engine) {
    // The engine was given a bare pointer, so the renderer has to leave it before the caller
    // destroys the renderer.
    engine.RemoveSystem(&renderer);
    engine::Font::SetDefault(nullptr);
    if (Window()) SDL_SetWindowSize(Window()->window(), kWindowWidth, kWindowHeight);
}

Image Grab(engine::GlRenderer& renderer, const std::string& name) {
    Image img;
    // Pixels are read before Swap, because the back buffer's contents are undefined after it.
    renderer.ReadPixels(img.rgba, img.width, img.height);
    if (const char* dir = std::getenv("STORMSTRIDE_SHOT_DIR"); dir && !name.empty()) {
        std::string error;
        EXPECT_TRUE(engine::Screenshot::Save(renderer, std::filesystem::path(dir) / name, error)) << error;
    }
    if (Window()) Window()->Swap();
    return img;
}

}  // namespace shots
