#include "platform/render/Shader.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Texture.h"

namespace engine {
namespace {

// Property ids are interned names, not game state: the same name gives the same id in every
// engine of the process, so materials and shaders made under one engine read right under the next.
struct Registry {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names{std::string()};  // id 0 is never handed out
};

Registry& Names() {
    static Registry registry;
    return registry;
}

// The values are game state and belong to the engine: a new engine starts without globals.
struct Globals {
    std::unordered_map<int, float> floats;
    std::unordered_map<int, glm::vec4> vectors;
    std::unordered_map<int, std::shared_ptr<Texture>> textures;
    std::uint64_t version = 1;
};

// Writes need an engine; without one (a tool between engines) they go nowhere.
Globals* Writable() { return Engine::HasCurrent() ? &Engine::Current().State<Globals>() : nullptr; }
const Globals* Readable() { return Engine::HasCurrent() ? Engine::Current().FindState<Globals>() : nullptr; }

// Versions keep growing across engines, so a renderer that outlives one never mistakes a new
// engine's globals for the ones it cached.
std::uint64_t nextShaderVersion = 1;

template <class Map, class V>
void Set(Map Globals::*map, int id, V&& value) {
    Globals* g = Writable();
    if (!g) return;
    ((*g).*map)[id] = std::forward<V>(value);
    g->version = ++nextShaderVersion;
}

template <class Map, class V>
bool TryGet(Map Globals::*map, int id, V& out) {
    const Globals* g = Readable();
    if (!g) return false;
    const Map& m = (*g).*map;
    auto it = m.find(id);
    if (it == m.end()) return false;
    out = it->second;
    return true;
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

void Shader::SetGlobalFloat(int id, float value) { Set(&Globals::floats, id, value); }

void Shader::SetGlobalColor(int id, const glm::vec4& value) { Set(&Globals::vectors, id, value); }

void Shader::SetGlobalTexture(int id, std::shared_ptr<Texture> value) {
    Set(&Globals::textures, id, std::move(value));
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

bool Shader::TryGetGlobalFloat(int id, float& out) { return TryGet(&Globals::floats, id, out); }

bool Shader::TryGetGlobalVector(int id, glm::vec4& out) { return TryGet(&Globals::vectors, id, out); }

bool Shader::TryGetGlobalTexture(int id, std::shared_ptr<Texture>& out) {
    return TryGet(&Globals::textures, id, out);
}

std::uint64_t Shader::globalsVersion() {
    // An engine that has set nothing reads as one with no globals at version 1.
    const Globals* g = Readable();
    return g ? g->version : 1;
}

void Shader::ClearGlobals() {
    Globals* g = Writable();
    if (!g) return;
    g->floats.clear();
    g->vectors.clear();
    g->textures.clear();
    g->version = ++nextShaderVersion;
}

}  // namespace engine
