/*
 * Names two layer kinds stored as 32-bit integers; a zero-initialised value is Light.
 */
#pragma once
#include <cstdint>

enum class ELayerType : std::int32_t { Light = 0, Lit = 1 };
