#include "platform/render/Shader.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture.h"

namespace engine {
namespace {

struct Registry {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names{std::string()};  // id 0 is never handed out
};

Registry& Names() {
    static Registry registry;
    return registry;
}

struct Globals {
    std::unordered_map<int, float> floats;
    std::unordered_map<int, glm::vec4> vectors;
    std::unordered_map<int, std::shared_ptr<Texture>> textures;
    std::uint64_t version = 1;
};

Globals& TheGlobals() {
    static Globals globals;
    return globals;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
    Registry& r = Names();
    std::string key(name);
    if (auto it = r.ids.find(key); it != r.ids.end()) return it->second;
    const int id = static_cast<int>(r.names.size());
    r.names.push_back(key);
    r.ids.emplace(std::move(key), id);
    return id;
}

const std::string& Shader::PropertyName(int id) {
    const Registry& r = Names();
    if (id <= 0 || static_cast<std::size_t>(id) >= r.names.size()) return r.names[0];
    return r.names[static_cast<std::size_t>(id)];
}

void Shader::SetGlobalFloat(int id, float value) {
    TheGlobals().floats[id] = value;
    ++TheGlobals().version;
}

void Shader::SetGlobalColor(int id, const glm::vec4& value) {
    TheGlobals().vectors[id] = value;
    ++TheGlobals().version;
}

void Shader::SetGlobalTexture(int id, std::shared_ptr<Texture> value) {
    TheGlobals().textures[id] = std::move(value);
    ++TheGlobals().version;
}

float Shader::GetGlobalFloat(int id) {
    float v = 0.f;
    TryGetGlobalFloat(id, v);
    return v;
}

glm::vec4 Shader::GetGlobalColor(int id) {
    glm::vec4 v(0.f);
    TryGetGlobalVector(id, v);
    return v;
}

std::shared_ptr<Texture> Shader::GetGlobalTexture(int id) {
    std::shared_ptr<Texture> t;
    TryGetGlobalTexture(id, t);
    return t;
}

bool Shader::TryGetGlobalFloat(int id, float& out) {
    const auto& m = TheGlobals().floats;
    auto it = m.find(id);
    if (it == m.end()) return false;
    out = it->second;
    return true;
}

bool Shader::TryGetGlobalVector(int id, glm::vec4& out) {
    const auto& m = TheGlobals().vectors;
    auto it = m.find(id);
    if (it == m.end()) return false;
    out = it->second;
    return true;
}

bool Shader::TryGetGlobalTexture(int id, std::shared_ptr<Texture>& out) {
    const auto& m = TheGlobals().textures;
    auto it = m.find(id);
    if (it == m.end()) return false;
    out = it->second;
    return true;
}

std::uint64_t Shader::globalsVersion() { return TheGlobals().version; }

void Shader::ClearGlobals() {
    Globals& g = TheGlobals();
    g.floats.clear();
    g.vectors.clear();
    g.textures.clear();
    ++g.version;
}

}  // namespace engine
