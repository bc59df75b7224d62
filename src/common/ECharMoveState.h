/*
 * Numbers a character's movement states; a zero-initialised value means Base.
 */
#pragma once
#include <cstdint>

enum class ECharMoveState : std::int32_t { Base = 0, Fly = 1, Giant = 2 };
