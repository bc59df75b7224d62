#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "scenes/UiLayoutFile.h"

namespace engine {
class Transform;
}  // namespace engine
class AdrenalinPanel;
class AdrenalinPanelSetup;

// The running HUD, laid out by ui/level_hud.json: the adrenaline bar (adrenalinBar with
// adrenalinFill, its mark label multiplierMark, the icons layer01Icon and layer02Icon in the row
// adrenalinIcons) and the element bars (elementBars with adrenalinFill01B, adrenalinFill02B,
// layer01IconB to layer03IconB, multZone01 and multZone02 with their backgrounds multZone01Bg and
// multZone02Bg and texts multZoneText01 and multZoneText02), bound to an AdrenalinPanel by node
// name. The bar hides with the other gameplay HUD while a screen takes over the display.
class LevelHud {
public:
    static constexpr const char* kLayout = "level_hud";

    // Reads the palette and the layout and checks that every node the panel binds is there with
    // what it needs; false with the file and the node or field named.
    static bool Load(const std::filesystem::path& contentDir, UiLayoutFile& out, std::string& error);
    static bool Check(const UiLayoutFile& layout, std::string& error);
    // Builds the HUD under `parent`, inactive until it is shown; null with the missing node named
    // (nothing is built then).
    static AdrenalinPanel* Build(const UiLayoutFile& layout, std::shared_ptr<const AdrenalinPanelSetup> setup,
                                 engine::Transform& parent, std::string& error);
};
