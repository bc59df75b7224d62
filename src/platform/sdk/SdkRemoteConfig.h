#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The SDK's remote configuration: the game settings (defaults overlaid member by member by what
// arrived remotely) and the remote texts, which travel in the reserved "texts" member.
// Bad files are reported by name and never stop the game: the defaults stay.
class SdkRemoteConfig {
public:
    // A missing or bad defaults file is an error and leaves no settings at all.
    void LoadDefaults(const std::filesystem::path& file);
    // Overlays a remote file on what is there; false (and an error line) when it could not be used.
    bool ApplyRemote(const std::filesystem::path& file);
    // As the two above, for text that arrived without a file; `source` names it in messages.
    void LoadDefaultsText(std::string_view text, const std::string& source);
    bool ApplyRemoteText(std::string_view text, const std::string& source);

    const nlohmann::ordered_json& Settings() const { return _settings; }
    std::string Text(const std::string& key) const;
    bool HasText(const std::string& key) const;
    std::vector<std::string> TextKeys() const;

    static constexpr const char* kTextsMember = "texts";

private:
    void UseDefaults(std::optional<nlohmann::ordered_json> defaults, const std::string& source);
    void Overlay(const nlohmann::ordered_json& remote, const std::string& source);
    void OverlayTexts(const nlohmann::ordered_json& texts, const std::string& source);

    nlohmann::ordered_json _settings = nlohmann::ordered_json::object();
    nlohmann::ordered_json _texts = nlohmann::ordered_json::object();
};

}  // namespace engine
