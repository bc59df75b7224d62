#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/gl/GlContext.h"
#include "screenshot/Pixels.h"

namespace engine {
class Engine;
class Font;
class GlRenderer;
}  // namespace engine

namespace shots {

constexpr int kWindowWidth = 240, kWindowHeight = 320;

// The one window every in-process test draws in, opened before the first test; null when no
// display could be opened.
engine::GlContext* Window();
// The system font, loaded with the window (null without one); a test gives it to its engine with
// Font::SetDefault.
const std::shared_ptr<engine::Font>& SystemFont();

// The window sized to a phone; fails when there is no window or the virtual screen cannot hold it.
::testing::AssertionResult ResizeWindow(int width, int height);
// A renderer drawing into the window at the size it has now, with the system font, as a system of
// `engine`. StopRenderer takes it out again and gives the window back its first size.
::testing::AssertionResult StartRenderer(engine::GlRenderer& renderer, engine::Engine& engine);
void StopRenderer(engine::GlRenderer& renderer, engine::Engine& engine);
// The picture drawn last, read back, then shown; also saved as `name` in $STORMSTRIDE_SHOT_DIR when
// both are given, for a person to look at.
Image Grab(engine::GlRenderer& renderer, const std::string& name = {});

}  // namespace shots
