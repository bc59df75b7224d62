#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/Shader.h"

namespace engine {

class Texture;

// How a material's pixels combine with what is already drawn.
enum class RenderMode {
    Opaque,       // writes depth, drawn front to back
    Transparent,  // alpha blended, drawn back to front after the opaque pass
    Additive,     // added on top (glows, sparks), drawn with the transparent pass
};

// A shader by name and the values of its named parameters. Parameters are keyed by
// Shader::PropertyToID; a shader ignores parameters it does not use, and a parameter the material
// does not set falls back to the global of that name, then to the shader's own default.
// Copying a material makes an independent instance with the same values.
class Material {
public:
    explicit Material(std::string_view shaderName = Shader::Body);
    Material(const Material& other);
    Material& operator=(const Material& other);

    std::string name;
    const std::string& shaderName() const { return _shader; }
    void SetShader(std::string_view shaderName);

    RenderMode renderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode mode);
    // Draw order inside a pass; lower first. Opaque defaults to 2000, blended to 3000.
    int renderQueue() const { return _renderQueue; }
    void SetRenderQueue(int queue);
    bool doubleSided() const { return _doubleSided; }
    void SetDoubleSided(bool value);

    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    float GetFloat(int id) const;  // 0 when not set
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    bool HasFloat(int id) const;

    // Colours and vectors share one store (a colour is a vector of four).
    void SetColor(int id, const glm::vec4& value);
    void SetColor(std::string_view name, const glm::vec4& value) {
        SetColor(Shader::PropertyToID(name), value);
    }
    glm::vec4 GetColor(int id) const;  // transparent black when not set
    glm::vec4 GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    void SetVector(int id, const glm::vec4& value) { SetColor(id, value); }
    void SetVector(std::string_view name, const glm::vec4& value) { SetColor(name, value); }
    glm::vec4 GetVector(int id) const { return GetColor(id); }
    glm::vec4 GetVector(std::string_view name) const { return GetColor(name); }
    bool HasVector(int id) const;

    void SetTexture(int id, std::shared_ptr<Texture> value);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> value) {
        SetTexture(Shader::PropertyToID(name), std::move(value));
    }
    std::shared_ptr<Texture> GetTexture(int id) const;  // null when not set
    std::shared_ptr<Texture> GetTexture(std::string_view name) const {
        return GetTexture(Shader::PropertyToID(name));
    }
    bool HasTexture(int id) const;
    // The texture's scale and offset, kept as the vector "<name>_ST" (x, y scale; z, w offset).
    void SetTextureScale(std::string_view textureName, const glm::vec2& scale);
    void SetTextureOffset(std::string_view textureName, const glm::vec2& offset);

    bool HasProperty(int id) const { return HasFloat(id) || HasVector(id) || HasTexture(id); }
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

    // "_MainColor" and "_MainTex", the parameters nearly every material has.
    glm::vec4 color() const;
    void SetColor(const glm::vec4& value);
    std::shared_ptr<Texture> mainTexture() const;
    void SetMainTexture(std::shared_ptr<Texture> value);

    // Every parameter of other is copied in (others kept), and other's shader and render state.
    void CopyPropertiesFrom(const Material& other);

    // Changes with every write, so a renderer can skip re-sending unchanged parameters.
    std::uint64_t version() const { return _version; }
    // Unique per material object, never reused.
    std::uint64_t id() const { return _id; }

    // In id order, for the renderer.
    const std::vector<std::pair<int, float>>& floats() const { return _floats; }
    const std::vector<std::pair<int, glm::vec4>>& vectors() const { return _vectors; }
    const std::vector<std::pair<int, std::shared_ptr<Texture>>>& textures() const { return _textures; }

private:
    void Touch();

    std::string _shader;
    RenderMode _renderMode = RenderMode::Opaque;
    int _renderQueue = 2000;
    bool _doubleSided = false;
    std::vector<std::pair<int, float>> _floats;
    std::vector<std::pair<int, glm::vec4>> _vectors;
    std::vector<std::pair<int, std::shared_ptr<Texture>>> _textures;
    std::uint64_t _version = 0;
    std::uint64_t _id = 0;
};

}  // namespace engine
