#pragma once
#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/JsonReader.h"
#include "platform/render/ParticleSystem.h"

namespace engine {

class GameObject;
class Material;
class MaterialLooks;

// Named particle effects from one file:
//
//   {"presets": {
//      "Burst": {"looping": false, "playOnAwake": false, "rateOverTime": 0, "rotation": [-90, 0, 0]},
//      "Sparkle": {"base": "Burst", "bursts": [{"time": 0, "count": 24}], "startColor": "gold",
//                  "material": "SoftDot", "children": [{"name": "Flash", "preset": "Flash"}]}}}
//
// Every field of a preset is a ParticleSystem setting of the same name; what a preset leaves out
// keeps the system's own default, or the value of the preset named by "base". "rotation" turns
// the object the system sits on (Euler degrees), "children" hang more presets below it, and
// "material" names a look of the MaterialLooks. A preset may only build on presets above it, so
// no preset can contain itself.
class ParticlePresets {
public:
    struct Child {
        std::string name;  // of the child object; the preset's name when left out
        std::string preset;
    };
    // Each setting is set on the system only when the preset (or its base) gives it.
    struct Preset {
        std::optional<float> duration;
        std::optional<bool> looping;
        std::optional<bool> playOnAwake;
        std::optional<glm::vec2> startLifetime;
        std::optional<glm::vec2> startSpeed;
        std::optional<glm::vec2> startSize;
        std::optional<glm::vec4> startColor;
        std::optional<glm::vec4> startColorMax;
        std::optional<bool> randomColor;
        std::optional<float> gravityModifier;
        std::optional<int> maxParticles;
        std::optional<ParticleSystemSimulationSpace> simulationSpace;
        std::optional<float> simulationSpeed;
        std::optional<float> rateOverTime;
        std::optional<std::vector<ParticleBurst>> bursts;
        std::optional<ParticleSystemShape> shape;
        std::optional<float> shapeRadius;
        std::optional<float> shapeAngle;
        std::optional<glm::vec3> shapeBoxSize;
        std::optional<glm::vec4> endColorTint;
        std::optional<float> endSizeFactor;
        std::shared_ptr<Material> material;
        std::optional<glm::vec3> rotation;
        std::vector<Child> children;

        void ApplyTo(ParticleSystem& system) const;
    };

    // Replaces what was loaded; on failure nothing changes and `error` names the file and the
    // field. Materials and colours are looked up in `looks`.
    bool Load(const std::filesystem::path& file, const MaterialLooks& looks, std::string& error);
    // The same from JSON already read; `file` only names the source in messages.
    bool FromJson(const JsonReader::Json& json, const std::string& file, const MaterialLooks& looks,
                  std::string& error);

    bool Has(std::string_view name) const { return _presets.count(std::string(name)) > 0; }
    const Preset* Find(std::string_view name) const;
    // An object named `objectName` (the preset's name when empty) with the preset's system, turned
    // as the preset says, and its children below it. An unknown preset is an error logged once,
    // and gives a system that never emits.
    GameObject& Build(std::string_view preset, std::string objectName = {}) const;

private:
    std::map<std::string, Preset, std::less<>> _presets;
    mutable std::set<std::string, std::less<>> _reported;
};

}  // namespace engine
