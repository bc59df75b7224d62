#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// JSON helpers for saved records and content files. None of them throws.
class JsonUtil {
public:
    // A number whose written text is the shortest that reads back (through ToFloat) to the same
    // float: 0.1f is written "0.1", not 0.10000000149011612. NaN and infinities have no JSON form;
    // they are written as null and logged.
    static nlohmann::ordered_json FromFloat(float value);
    // The float a number holds; `fallback` for anything else (null, text, a number out of float range).
    static float ToFloat(const nlohmann::ordered_json& value, float fallback = 0.f);

    // On failure returns nothing and sets `error` to the parse position and reason.
    static std::optional<nlohmann::ordered_json> Parse(std::string_view text, std::string& error);
    // As Parse; the error names the file.
    static std::optional<nlohmann::ordered_json> ReadFile(const std::filesystem::path& file,
                                                          std::string& error);
};

}  // namespace engine
