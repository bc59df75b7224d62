#pragma once
#include <string>
#include <string_view>

namespace engine {

// A name a content file gives for another file ("Hero" for assets/characters/Hero.json). Names
// become file names, so they may hold only letters, digits, '_' and '-': no separator, no "..",
// nothing that could reach outside the folder the name is looked up in.
class AssetName {
public:
    static constexpr std::size_t kLongest = 64;

    static bool IsValid(std::string_view name);
    // Why `name` is not one, quoting at most an excerpt of it; empty when it is.
    static std::string Problem(std::string_view name);
};

}  // namespace engine
