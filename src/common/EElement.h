/*
 * Numbers the elements from 0 without gaps, with None below them at -1, so a zero-initialised
 * value means Fire, not None.
 */
#pragma once
#include <cstdint>

enum class EElement : std::int32_t {
    None = -1,
    Fire = 0,
    Stone = 1,
    Ice = 2,
    Lightning = 3,
    Void = 4,
    Light = 5,
    Death = 6,
    Life = 7,
    Cancel = 8,
    Venom = 9,
    Poison = 10,
    Mechanical = 11,
    Wood = 12,
    Mercury = 13,
    Energy = 14,
};
