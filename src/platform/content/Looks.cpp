#include "platform/content/Looks.h"

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

Looks& Looks::Current() {
    Looks& looks = Engine::Current().State<Looks>();
    if (!looks._loaded) {
        std::vector<std::string> errors;
        looks.Load(Application::contentPath(), errors);
        for (const std::string& error : errors) Log::Error(error);
    }
    return looks;
}

bool Looks::Load(const std::filesystem::path& contentDir, std::vector<std::string>& errors) {
    // Tried once either way: a broken file is reported here, not again at every look asked for.
    _loaded = true;
    std::string error;
    MaterialLooks materials;
    ParticlePresets particles;
    bool ok = materials.Load(contentDir / kMaterialsFile, error);
    if (!ok) errors.push_back(error);
    // Presets name looks; against a broken looks file each would be one more error of the same fault.
    if (ok && !particles.Load(contentDir / kParticlesFile, materials, error)) {
        errors.push_back(error);
        ok = false;
    }
    _materials = std::move(materials);
    _particles = std::move(particles);
    return ok;
}

}  // namespace engine
