#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/ESkin.h"
#include "platform/anim/Rig.h"
#include "visuals/SkinsDataSetup.h"

// Builds the skin bodies from content/assets/skins/. SkinsDataSetup.json lists the skin files in
// catalogue order; each <Name>.json is one skin: its kind and its body (proportions of its own copy
// of the rig, a palette, and the primitive parts fixed to the bones), its hair, which dissolves
// as element layers grow, and the points where element pieces attach. Every body carries the
// layer controller and hero controller that show the character's elements. The factories it
// makes share one mesh per bone and one material between all copies of a body.
// Loaders never throw: a bad file gives false and a message naming the file and the field.
class SkinFactory {
public:
    static constexpr std::string_view CatalogueFile = "SkinsDataSetup.json";
    // The body material for each mix of element layers (content/materials/looks.json).
    static constexpr const char* kLightLook = "BodyLight";
    static constexpr const char* kLitLook = "BodyLit";
    static constexpr const char* kLightLightLook = "BodyLightLight";
    static constexpr const char* kLitLightLook = "BodyLitLight";
    static constexpr const char* kLitLitLook = "BodyLitLit";
    // The soft dark disc on the ground under every body: it shows a flier is off the road and a
    // giant how big it stands.
    static constexpr const char* kShadowLook = "BodyShadow";

    // Every skin the catalogue lists; true when all loaded. Skins that load are kept either way.
    static bool Load(const std::filesystem::path& skinsDir, const engine::Rig& rig, SkinsDataSetup& out,
                     std::vector<std::string>& errors);
    // The shipped catalogue: the rig of <content>/anim/rig.json and the skins of <content>/assets/skins.
    static bool LoadFromContent(const std::filesystem::path& contentDir, SkinsDataSetup& out,
                                std::vector<std::string>& errors);
    static bool LoadSkin(const std::filesystem::path& file, const engine::Rig& rig,
                         std::shared_ptr<SkinSetup>& setup, std::string& error);
    // For level builders: the shipped catalogue, every error logged; what loaded is kept.
    static std::shared_ptr<const SkinsDataSetup> LoadCatalogue(const std::filesystem::path& contentDir);
    // What --validate-content runs for the skins.
    static bool Validate(const std::filesystem::path& contentDir, std::vector<std::string>& errors);

    static bool ParseSkin(std::string_view name, ESkin& skin);
    static const char* SkinName(ESkin skin);
};
