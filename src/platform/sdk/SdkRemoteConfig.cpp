#include "platform/sdk/SdkRemoteConfig.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "platform/content/BoundedJson.h"
#include "platform/content/InputLimits.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

std::string JsonTypeName(const Json& value) {
    if (value.is_number_integer()) return "an integer";
    if (value.is_number_float()) return "a number";
    if (value.is_string()) return "a string";
    if (value.is_boolean()) return "a boolean";
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    return "null";
}

// The top level must be an object; anything else is one error line naming `name`.
std::optional<Json> RequireObject(std::optional<Json> parsed, const std::string& name,
                                  const std::string& consequence) {
    if (parsed && !parsed->is_object()) {
        Log::Error(name + ": the top level must be a JSON object, not " + JsonTypeName(*parsed) + "; " +
                   consequence);
        return std::nullopt;
    }
    return parsed;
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
    // Bounded so that reading never costs a frame: see InputLimits::RemoteConfig.
    std::string error;
    auto parsed = BoundedJson::ReadFile(file, InputLimits::RemoteConfig(), error);
    if (!parsed) {
        Log::Error(what + " " + error + "; " + consequence);
        return std::nullopt;
    }
    return RequireObject(std::move(parsed), name, consequence);
}

// As ReadJsonObject, for text that arrived without a file; `source` names it.
std::optional<Json> ParseJsonObject(std::string_view text, const std::string& what, const std::string& source,
                                    const std::string& consequence) {
    const std::string name = what + " " + source;
    const InputLimits limits = InputLimits::RemoteConfig();
    if (text.size() > limits.fileBytes) {
        Log::Error(name + ": " + std::to_string(text.size()) + " bytes is larger than the " +
                   std::to_string(limits.fileBytes) + " a file of this kind may be; " + consequence);
        return std::nullopt;
    }
    std::string error;
    auto parsed = BoundedJson::Parse(text, limits, error);
    if (!parsed) {
        Log::Error(name + ": " + error + "; " + consequence);
        return std::nullopt;
    }
    return RequireObject(std::move(parsed), name, consequence);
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
// A container is only named by its kind and size: dumping it walks all of it.
std::string Quoted(const Json& value) {
    if (value.is_array()) return "an array of " + std::to_string(value.size());
    if (value.is_object()) return "an object of " + std::to_string(value.size());
    return InputLimits::Excerpt(value.dump(-1, ' ', false, Json::error_handler_t::replace), 77);
}

std::string Expected(const Json& defaultValue) {
    if (defaultValue.is_number_integer()) return "an integer";
    if (defaultValue.is_number_float()) return "a number";
    return JsonTypeName(defaultValue);
}

}  // namespace

void SdkRemoteConfig::LoadDefaults(const std::filesystem::path& file) {
    UseDefaults(ReadJsonObject(file, "remote config defaults", "no game settings have defaults"),
                "remote config defaults " + file.string());
}

void SdkRemoteConfig::LoadDefaultsText(std::string_view text, const std::string& source) {
    UseDefaults(ParseJsonObject(text, "remote config defaults", source, "no game settings have defaults"),
                "remote config defaults " + source);
}

void SdkRemoteConfig::UseDefaults(std::optional<nlohmann::ordered_json> defaults, const std::string& source) {
    _settings = Json::object();
    _texts = Json::object();
    if (!defaults) return;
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

bool SdkRemoteConfig::ApplyRemoteText(std::string_view text, const std::string& source) {
    auto remote = ParseJsonObject(text, "remote config", source, "the defaults apply");
    if (!remote) return false;
    Overlay(*remote, "remote config " + source);
    return true;
}

namespace {

// Where each key of an object stands, so that overlaying many keys looks each up once instead of
// reading the ordered map's keys for every one.
std::unordered_map<std::string, std::size_t> IndexOf(const Json& object) {
    std::unordered_map<std::string, std::size_t> index;
    const auto& members = object.get_ref<const Json::object_t&>();
    index.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i)
        index.emplace((members.begin() + std::ptrdiff_t(i))->first, i);
    return index;
}

// Sets `key` of `object` to `value`, appending a new key behind the index.
void Assign(Json& object, std::unordered_map<std::string, std::size_t>& index, const std::string& key,
            Json value) {
    auto& members = object.get_ref<Json::object_t&>();
    if (auto it = index.find(key); it != index.end()) {
        (members.begin() + std::ptrdiff_t(it->second))->second = std::move(value);
        return;
    }
    index.emplace(key, members.size());
    members.emplace_back(key, std::move(value));
}

}  // namespace

void SdkRemoteConfig::Overlay(const Json& remote, const std::string& source) {
    auto index = IndexOf(_settings);
    auto& members = _settings.get_ref<Json::object_t&>();
    for (const auto& [key, value] : remote.items()) {
        if (key == kTextsMember) {
            OverlayTexts(value, source);
            continue;
        }
        auto current = index.find(key);
        // A member the defaults do not know is kept as sent: a newer game may read it.
        if (current == index.end()) {
            Assign(_settings, index, key, value);
            continue;
        }
        Json& slot = (members.begin() + std::ptrdiff_t(current->second))->second;
        if (auto conformed = Conformed(slot, value)) {
            slot = std::move(*conformed);
        } else {
            Log::Error(source + ": member " + Quoted(Json(key)) + " should be " + Expected(slot) + ", not " +
                       Quoted(value) + "; the default stays");
        }
    }
}

void SdkRemoteConfig::OverlayTexts(const Json& texts, const std::string& source) {
    if (!texts.is_object()) {
        Log::Error(source + ": member \"texts\" should be an object of strings, not " + JsonTypeName(texts) +
                   "; it is ignored");
        return;
    }
    auto index = IndexOf(_texts);
    for (const auto& [key, value] : texts.items()) {
        if (value.is_string())
            Assign(_texts, index, key, value);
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
