/*
 * Numbers the skins from 0 without gaps; zero-initialised means Hero.
 */
#pragma once
#include <cstdint>

enum class ESkin : std::int32_t { Hero = 0, Shark = 1, Brute = 2, Pig = 3, IronHand = 4, Clown = 5 };
