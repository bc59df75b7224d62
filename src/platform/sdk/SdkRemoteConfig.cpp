#include "platform/sdk/SdkRemoteConfig.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/core/Log.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// A remote file is outside input; anything this big is not a settings file.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

std::string JsonTypeName(const Json& value) {
    if (value.is_number_integer()) return "an integer";
    if (value.is_number_float()) return "a number";
    if (value.is_string()) return "a string";
    if (value.is_boolean()) return "a boolean";
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    return "null";
}

// Reads `file` as a JSON object. Every failure is one error line that names the file and says what
// happens instead (`consequence`).
std::optional<Json> ReadJsonObject(const std::filesystem::path& file, const std::string& what,
                                   const std::string& consequence) {
    const std::string name = what + " " + file.string();
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        Log::Error(name + ": file not found; " + consequence);
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        Log::Error(name + ": not a regular file; " + consequence);
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size > kMaxFileBytes) {
        Log::Error(name + ": file too large (" + std::to_string(size) + " bytes); " + consequence);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        Log::Error(name + ": cannot be read; " + consequence);
        return std::nullopt;
    }
    Json parsed;
    try {
        parsed = Json::parse(text.str());
    } catch (const Json::parse_error& e) {
        // nlohmann's text says where it failed ("at line 3, column 7"); drop its internal id.
        std::string reason = e.what();
        if (auto close = reason.find("] ");
            reason.starts_with("[json.exception") && close != std::string::npos)
            reason.erase(0, close + 2);
        Log::Error(name + ": bad JSON: " + reason + "; " + consequence);
        return std::nullopt;
    } catch (const std::exception& e) {
        Log::Error(name + ": cannot be read (" + e.what() + "); " + consequence);
        return std::nullopt;
    }
    if (!parsed.is_object()) {
        Log::Error(name + ": the top level must be a JSON object, not " + JsonTypeName(parsed) + "; " +
                   consequence);
        return std::nullopt;
    }
    return parsed;
}

// A remote value replaces a default only if the game can read it as the default's type; an integral
// float such as 3.0 is taken for an integer setting, as remote-config consoles often write them.
std::optional<Json> Conformed(const Json& defaultValue, const Json& value) {
    if (defaultValue.is_number_integer()) {
        double v;
        if (value.is_number_integer() || value.is_number_unsigned() || value.is_number_float())
            v = value.get<double>();
        else
            return std::nullopt;
        if (std::trunc(v) != v || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return std::nullopt;
        return Json(static_cast<int>(v));
    }
    if (defaultValue.is_number_float()) {
        if (!value.is_number()) return std::nullopt;
        const double v = value.get<double>();
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
        return Json(v);
    }
    if (defaultValue.is_null()) return value;
    if (defaultValue.type() != value.type()) return std::nullopt;
    return value;
}

// Keys and values come from outside: quoted and escaped so a log line stays one line, and kept short.
std::string Quoted(const Json& value) {
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > 80) text = text.substr(0, 77) + "...";
    return text;
}

std::string Expected(const Json& defaultValue) {
    if (defaultValue.is_number_integer()) return "an integer";
    if (defaultValue.is_number_float()) return "a number";
    return JsonTypeName(defaultValue);
}

}  // namespace

void SdkRemoteConfig::LoadDefaults(const std::filesystem::path& file) {
    _settings = Json::object();
    _texts = Json::object();
    auto defaults = ReadJsonObject(file, "remote config defaults", "no game settings have defaults");
    if (!defaults) return;
    const std::string source = "remote config defaults " + file.string();
    if (auto texts = defaults->find(kTextsMember); texts != defaults->end()) {
        OverlayTexts(*texts, source);
        defaults->erase(texts);
    }
    _settings = std::move(*defaults);
}

bool SdkRemoteConfig::ApplyRemote(const std::filesystem::path& file) {
    auto remote = ReadJsonObject(file, "remote config", "the defaults apply");
    if (!remote) return false;
    Overlay(*remote, "remote config " + file.string());
    return true;
}

void SdkRemoteConfig::Overlay(const Json& remote, const std::string& source) {
    for (const auto& [key, value] : remote.items()) {
        if (key == kTextsMember) {
            OverlayTexts(value, source);
            continue;
        }
        auto current = _settings.find(key);
        // A member the defaults do not know is kept as sent: a newer game may read it.
        if (current == _settings.end()) {
            _settings[key] = value;
            continue;
        }
        if (auto conformed = Conformed(*current, value)) {
            *current = std::move(*conformed);
        } else {
            Log::Error(source + ": member " + Quoted(Json(key)) + " should be " + Expected(*current) +
                       ", not " + Quoted(value) + "; the default stays");
        }
    }
}

void SdkRemoteConfig::OverlayTexts(const Json& texts, const std::string& source) {
    if (!texts.is_object()) {
        Log::Error(source + ": member \"texts\" should be an object of strings, not " + JsonTypeName(texts) +
                   "; it is ignored");
        return;
    }
    for (const auto& [key, value] : texts.items()) {
        if (value.is_string())
            _texts[key] = value;
        else
            Log::Error(source + ": text " + Quoted(Json(key)) + " should be a string, not " +
                       JsonTypeName(value) + "; it is ignored");
    }
}

std::string SdkRemoteConfig::Text(const std::string& key) const {
    auto it = _texts.find(key);
    return it == _texts.end() ? std::string{} : it->get<std::string>();
}

bool SdkRemoteConfig::HasText(const std::string& key) const { return _texts.contains(key); }

std::vector<std::string> SdkRemoteConfig::TextKeys() const {
    std::vector<std::string> keys;
    keys.reserve(_texts.size());
    for (const auto& [key, value] : _texts.items()) keys.push_back(key);
    return keys;
}

}  // namespace engine
