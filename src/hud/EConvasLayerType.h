/*
 * Gives three canvas layers fixed 32-bit numbers, counting from zero.
 */
#pragma once
#include <cstdint>

enum class EConvasLayerType : std::int32_t { Base = 0, UiHelpers = 1, Ui = 2 };
