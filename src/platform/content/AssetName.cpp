/*
 * Checks a name against a fixed ASCII set and a length limit, and words the refusal from the same
 * check so the two agree.
 */
#include "platform/content/AssetName.h"

#include <algorithm>

#include "platform/content/InputLimits.h"

namespace engine {

bool AssetName::IsValid(std::string_view name) {
    return !name.empty() && name.size() <= kLongest && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

std::string AssetName::Problem(std::string_view name) {
    if (IsValid(name)) return {};
    // Tested first, so an overlong name with bad characters is reported for its length.
    if (name.size() > kLongest)
        return "'" + InputLimits::Excerpt(name) + "' is longer than an asset name may be (" +
               std::to_string(kLongest) + ")";
    return "'" + InputLimits::Excerpt(name) + "' is not an asset name (letters, digits, '_' and '-' only)";
}

}  // namespace engine
