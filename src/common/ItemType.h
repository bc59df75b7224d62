/*
 * Tells two item kinds apart; there is no value for neither.
 */
#pragma once
#include <cstdint>

enum class ItemType : std::int32_t { Elements = 0, Skins = 1 };
