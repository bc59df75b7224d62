#pragma once
#include <memory>
#include <vector>

#include "common/EElement.h"

// The elements a character was initiated with and its amount per element. They belong to the
// character and are shared, not copied, so a new skin picks up the amounts where the old one left.
using CharElementList = std::shared_ptr<const std::vector<EElement>>;
using CharAmounts = std::shared_ptr<std::vector<float>>;
