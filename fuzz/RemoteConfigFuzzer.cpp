// Feeds arbitrary text to the remote configuration twice over: as the defaults file, and as a
// remote file laid over the game's shipped defaults. Either must be used or refused, never crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzWorld.h"
#include "platform/sdk/SdkRemoteConfig.h"

namespace {

const engine::SdkRemoteConfig& ShippedDefaults() {
    static const engine::SdkRemoteConfig* config = [] {
        auto* c = new engine::SdkRemoteConfig();
        c->LoadDefaults(std::string(STORMSTRIDE_SOURCE_CONTENT) + "/remote_config.defaults.json");
        return c;
    }();
    return *config;
}

// Whether a remote value left the setting something the game can read as its default's kind.
bool SameKind(const nlohmann::ordered_json& shipped, const nlohmann::ordered_json& now) {
    if (shipped.is_null()) return true;
    if (shipped.is_number_integer()) return now.is_number_integer();
    if (shipped.is_number_float()) return now.is_number_float();
    return shipped.type() == now.type();
}

// Reads back everything the game could ask of the configuration.
void AskEverything(const engine::SdkRemoteConfig& config) {
    for (const auto& key : config.TextKeys()) {
        if (!config.HasText(key)) __builtin_trap();  // a listed text must be there
        (void)config.Text(key);
    }
    (void)config.Settings().size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzWorld::Get();
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    engine::SdkRemoteConfig defaults;
    defaults.LoadDefaultsText(text, "fuzzed.json");
    AskEverything(defaults);

    engine::SdkRemoteConfig overlaid = ShippedDefaults();
    overlaid.ApplyRemoteText(text, "fuzzed.json");
    // Whatever arrived, every shipped setting is still there and still of its kind.
    for (const auto& [key, shipped] : ShippedDefaults().Settings().items()) {
        const auto now = overlaid.Settings().find(key);
        if (now == overlaid.Settings().end() || !SameKind(shipped, *now)) __builtin_trap();
    }
    AskEverything(overlaid);
    return 0;
}
