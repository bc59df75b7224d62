#pragma once
#include <cstdint>

// How one level scene gives way to the next: behind a fade to black, or with the old picture kept
// on screen while the scenes are switched.
enum class ELoadTransition : std::int32_t { Fade = 0, FreezeFrame = 1 };
