#include "ads/OstrelGameConfig.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/sdk/LocalSdk.h"

namespace {

using Json = nlohmann::ordered_json;

struct IntField {
    std::string_view name;
    int OstrelGameConfig::*member;
};
struct FloatField {
    std::string_view name;
    float OstrelGameConfig::*member;
};

constexpr IntField kIntFields[] = {
    {"interStartLevel", &OstrelGameConfig::interStartLevel},
    {"playerPumpingVariant", &OstrelGameConfig::playerPumpingVariant},
    {"enemyPumpingVariant", &OstrelGameConfig::enemyPumpingVariant},
    {"isHideHealthText", &OstrelGameConfig::isHideHealthText},
    {"rateStartLevel", &OstrelGameConfig::rateStartLevel},
    {"bannerStartLevel", &OstrelGameConfig::bannerStartLevel},
    {"elementRewardStartFrom", &OstrelGameConfig::elementRewardStartFrom},
    {"startLevelInventoryButton", &OstrelGameConfig::startLevelInventoryButton},
    {"startLevelSkinsButton", &OstrelGameConfig::startLevelSkinsButton},
    {"isCancelElementEnabled", &OstrelGameConfig::isCancelElementEnabled},
    {"isUseElementsHud", &OstrelGameConfig::isUseElementsHud},
    {"enemiesListVariant", &OstrelGameConfig::enemiesListVariant},
};
constexpr FloatField kFloatFields[] = {
    {"characterRadius", &OstrelGameConfig::characterRadius},
    {"elementsRadius", &OstrelGameConfig::elementsRadius},
};

// Remote consoles often write whole numbers as 3.0, so an integral number is taken for an int;
// anything else (a fraction, a string, a boolean, out of range) is not.
std::optional<int> AsInt(const Json& value) {
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(v);
    }
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(v);
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        if (!std::isfinite(v) || std::trunc(v) != v || v < std::numeric_limits<int>::min() ||
            v > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(v);
    }
    return std::nullopt;
}

std::optional<float> AsFloat(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    const double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(v);
}

// The value came from outside: quoted, escaped onto one line and kept short.
std::string Shown(const Json& value) {
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > 80) text = text.substr(0, 77) + "...";
    return text;
}

void ReportWrong(std::string_view name, const char* expected, const Json& value,
                 const std::string& fallback) {
    engine::Log::Error("remote game settings: \"" + std::string(name) + "\" should be " + expected +
                       ", not " + Shown(value) + "; the default " + fallback + " is used");
}

}  // namespace

OstrelGameConfig OstrelGameConfig::FromJson(const Json& settings) {
    OstrelGameConfig config;
    if (!settings.is_object()) return config;
    for (const auto& field : kIntFields) {
        const auto found = settings.find(field.name);
        if (found == settings.end()) continue;
        if (auto v = AsInt(*found))
            config.*field.member = *v;
        else
            ReportWrong(field.name, "an integer", *found, std::to_string(config.*field.member));
    }
    for (const auto& field : kFloatFields) {
        const auto found = settings.find(field.name);
        if (found == settings.end()) continue;
        if (auto v = AsFloat(*found))
            config.*field.member = *v;
        else
            ReportWrong(field.name, "a number", *found, engine::Mathf::FormatFloat(config.*field.member));
    }
    return config;
}

namespace {

// The gates read the settings many times a frame; they are parsed again only when the SDK's record
// has changed, which also keeps a bad value to one error line instead of one per read. The cache
// goes with the engine, as the SDK it mirrors does.
struct Parsed {
    bool valid = false;
    Json settings;
    OstrelGameConfig config;
};

}  // namespace

OstrelGameConfig OstrelGameConfig::Current() {
    Parsed& parsed = engine::Engine::Current().State<Parsed>();
    const Json& settings = engine::LocalSdk::Current().GameSettings();
    if (!parsed.valid || parsed.settings != settings) {
        parsed.config = FromJson(settings);
        parsed.settings = settings;
        parsed.valid = true;
    }
    return parsed.config;
}
