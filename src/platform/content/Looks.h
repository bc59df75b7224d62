#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/content/MaterialLooks.h"
#include "platform/content/ParticlePresets.h"

namespace engine {

// The looks a game draws with, read from its content folder: the palette and material looks of
// materials/looks.json and the particle presets of assets/vfx.json. One set lives with each
// engine; prefab factories ask it for materials and effects by name.
class Looks {
public:
    static constexpr const char* kMaterialsFile = "materials/looks.json";
    static constexpr const char* kParticlesFile = "assets/vfx.json";

    // The current engine's looks. Unless they were loaded already, the first call reads them from
    // Application::contentPath() and logs what is wrong; a factory that asks for a look the files
    // do not give then gets a stand-in (see MaterialLooks::Get and ParticlePresets::Build).
    static Looks& Current();

    // Reads both files under `contentDir`; each failure adds one line naming the file and field.
    // What fails to load is left empty.
    bool Load(const std::filesystem::path& contentDir, std::vector<std::string>& errors);

    const MaterialLooks& materials() const { return _materials; }
    const ParticlePresets& particles() const { return _particles; }

private:
    MaterialLooks _materials;
    ParticlePresets _particles;
    bool _loaded = false;
};

}  // namespace engine
