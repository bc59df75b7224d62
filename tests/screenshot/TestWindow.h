#pragma once
#include <memory>

#include "platform/render/gl/GlContext.h"

namespace engine {
class Font;
}

namespace shots {

constexpr int kWindowWidth = 240, kWindowHeight = 320;

// The one window every in-process test draws in, opened before the first test; null when no
// display could be opened.
engine::GlContext* Window();
// The system font, loaded with the window (null without one); a test gives it to its engine with
// Font::SetDefault.
const std::shared_ptr<engine::Font>& SystemFont();

}  // namespace shots
