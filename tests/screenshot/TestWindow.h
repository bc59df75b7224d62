#pragma once
#include <memory>

#include "platform/render/gl/GlContext.h"

namespace shots {

constexpr int kWindowWidth = 240, kWindowHeight = 320;

// The one window every in-process test draws in, opened before the first test with the system
// font set as the default; null when no display could be opened.
engine::GlContext* Window();

}  // namespace shots
