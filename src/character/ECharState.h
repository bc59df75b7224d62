#pragma once
#include <cstdint>

// Run, GiantRun and Fly are the running modes; Revive is the wait for the revive decision, during
// which the character is not alive. Death is not a state.
enum class ECharState : std::int32_t { Run = 0, GiantRun = 1, Fly = 2, Combat = 3, Result = 4, Revive = 5 };
