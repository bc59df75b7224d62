#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/content/InputLimits.h"

namespace engine {

// Parses outside JSON within InputLimits, one value at a time as the text is read, so a limit
// stops the reading where the file passes it: nesting is bounded before anything recursive (a
// copy, a dump, a destructor) can meet it, and a key given twice in one object is refused
// instead of the last one quietly winning. Objects are built by appending behind a hash of their
// keys, so the cost is linear in the file however many keys one object has. Never throws.
class BoundedJson {
public:
    using Json = nlohmann::ordered_json;

    // The value, or nothing with `error` saying where and which limit or fault ("road[3].width:
    // ...", "byte 120: ...").
    static std::optional<Json> Parse(std::string_view text, const InputLimits& limits, std::string& error);
    // As Parse, for the text of the file called `name`: refused when larger than limits.fileBytes,
    // and errors begin with the name.
    static std::optional<Json> ParseNamed(std::string_view text, const std::string& name,
                                          const InputLimits& limits, std::string& error);
    // As Parse, the file read first (refused when larger than limits.fileBytes); errors begin
    // with the file.
    static std::optional<Json> ReadFile(const std::filesystem::path& file, const InputLimits& limits,
                                        std::string& error);
};

}  // namespace engine
