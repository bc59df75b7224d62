#pragma once
#include <nlohmann/json.hpp>

// The remotely configurable game settings. A setting the remote configuration does not give keeps
// the default below; so does one of the wrong type, with an error naming it.
class OstrelGameConfig {
public:
    int interStartLevel = 2;
    int playerPumpingVariant = 1;
    int enemyPumpingVariant = 1;
    int isHideHealthText = 0;
    int rateStartLevel = 1;
    int bannerStartLevel = 2;
    int elementRewardStartFrom = 4;
    int startLevelInventoryButton = 2;
    int startLevelSkinsButton = 1;
    int isCancelElementEnabled = 0;
    int isUseElementsHud = 0;
    float characterRadius = 0.f;
    float elementsRadius = 0.45f;
    int enemiesListVariant = 0;

    // The SDK's settings as they are now. Remote data may arrive at any moment, so callers read this
    // every time rather than keeping a copy; a wrong value is reported once, not on every read.
    static OstrelGameConfig Current();
    // The defaults overlaid by the members of `settings`; every wrong member is one error line.
    static OstrelGameConfig FromJson(const nlohmann::ordered_json& settings);

    bool operator==(const OstrelGameConfig&) const = default;
};
