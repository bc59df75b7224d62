/*
 * Numbers the upgrade types, keeping 0 for NONE, the zero-initialised value.
 */
#pragma once
#include <cstdint>

enum class PumpingType : std::int32_t { NONE = 0, HEALTH = 1, DAMAGE = 2, SPEED = 3 };
