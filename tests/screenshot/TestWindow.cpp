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
            engine::Font::SetDefault(std::make_shared<engine::Font>(std::move(source)));
    }
    void TearDown() override {
        engine::Font::SetDefault(nullptr);
        TheWindow().reset();
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

}  // namespace

engine::GlContext* Window() { return TheWindow().get(); }

}  // namespace shots
