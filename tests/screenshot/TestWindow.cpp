/*
 * Opens the window and the system font once for the whole test program and hands them to the
 * tests. A global test environment fills the two holders before the first test and empties them
 * after the last. A window that cannot open is only reported here; Window() then stays null and
 * the tests decide what that means.
 */
#include "screenshot/TestWindow.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/render/Font.h"
#include "platform/render/gl/FreeTypeFontSource.h"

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
        // Released here while the program is still running, and not left to the destruction of
        // statics at exit.
        TheFont().reset();
        TheWindow().reset();
    }
};

// Registered during static initialisation, before the tests are run; GoogleTest takes ownership of
// the object.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

}  // namespace

engine::GlContext* Window() { return TheWindow().get(); }

const std::shared_ptr<engine::Font>& SystemFont() { return TheFont(); }

}  // namespace shots
