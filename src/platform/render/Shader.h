#pragma once
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Texture;

// Shader names the renderer knows, and the shader parameters every material falls back on. A
// parameter is named by an int id from PropertyToID; the same name always gives the same id while
// the program runs. A global is what every shader reads for a parameter that its material does not
// set; globals belong to the current engine (a new engine starts without any), and without an engine
// writes are dropped and reads find nothing.
class Shader {
public:
    // Lit surfaces: the body base parameters, two light and two lit layer slots, hair dissolve and
    // level-of-detail fade.
    static constexpr std::string_view Body = "Stormstride/Body";
    // Colour times texture, no lighting; still fogged by the camera-distance gradient.
    static constexpr std::string_view Unlit = "Stormstride/Unlit";
    // Camera-facing particle quads, additive or alpha blended by the material's render mode.
    static constexpr std::string_view Particle = "Stormstride/Particle";
    // The colour grade a screen camera's image gets (Camera::postProcessMaterial).
    static constexpr std::string_view PostProcess = "Stormstride/PostProcess";

    static int PropertyToID(std::string_view name);
    // The name an id was made from; empty for an id never handed out.
    static const std::string& PropertyName(int id);

    static void SetGlobalFloat(int id, float value);
    static void SetGlobalFloat(std::string_view name, float value) {
        SetGlobalFloat(PropertyToID(name), value);
    }
    // Colours and vectors share one store, as they do in materials.
    static void SetGlobalColor(int id, const glm::vec4& value);
    static void SetGlobalColor(std::string_view name, const glm::vec4& value) {
        SetGlobalColor(PropertyToID(name), value);
    }
    static void SetGlobalVector(int id, const glm::vec4& value) { SetGlobalColor(id, value); }
    static void SetGlobalVector(std::string_view name, const glm::vec4& value) {
        SetGlobalColor(name, value);
    }
    static void SetGlobalTexture(int id, std::shared_ptr<Texture> value);
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> value) {
        SetGlobalTexture(PropertyToID(name), std::move(value));
    }

    // Absent globals read as 0, transparent black and null, as engines do.
    static float GetGlobalFloat(int id);
    static float GetGlobalFloat(std::string_view name) { return GetGlobalFloat(PropertyToID(name)); }
    static glm::vec4 GetGlobalColor(int id);
    static glm::vec4 GetGlobalColor(std::string_view name) { return GetGlobalColor(PropertyToID(name)); }
    static glm::vec4 GetGlobalVector(int id) { return GetGlobalColor(id); }
    static glm::vec4 GetGlobalVector(std::string_view name) { return GetGlobalColor(name); }
    static std::shared_ptr<Texture> GetGlobalTexture(int id);
    static std::shared_ptr<Texture> GetGlobalTexture(std::string_view name) {
        return GetGlobalTexture(PropertyToID(name));
    }

    // For the renderer, which must tell "never set" from a value of 0.
    static bool TryGetGlobalFloat(int id, float& out);
    static bool TryGetGlobalVector(int id, glm::vec4& out);
    static bool TryGetGlobalTexture(int id, std::shared_ptr<Texture>& out);
    // Changes with every global write, so a renderer can skip re-reading unchanged globals.
    static std::uint64_t globalsVersion();
    // Forgets every global (between tests; scenes never need it).
    static void ClearGlobals();
};

}  // namespace engine
