/*
 * Stores a material's parameters in small tables sorted by id, one each for floats, vectors and
 * textures. Setters go through Put and then Touch, which takes a fresh version number; getters go
 * through Get and supply a default when the id is absent. A new method that changes state must
 * call Touch too, or a renderer comparing versions will keep using the old values.
 */
#include "platform/render/Material.h"

#include <algorithm>

#include "platform/render/Texture.h"

namespace engine {
namespace {

// One counter serves all materials, so two materials do not share a version even when their values
// match.
std::uint64_t NextVersion() {
    static std::uint64_t next = 1;
    return next++;
}

std::uint64_t NextId() {
    static std::uint64_t next = 1;
    return next++;
}

// Gives the first entry whose id is not below the one asked for. That may be the end or another
// id, so callers check before using it.
template <class V>
auto Find(std::vector<std::pair<int, V>>& table, int id) {
    return std::lower_bound(table.begin(), table.end(), id,
                            [](const auto& e, int key) { return e.first < key; });
}

template <class V>
auto Find(const std::vector<std::pair<int, V>>& table, int id) {
    return std::lower_bound(table.begin(), table.end(), id,
                            [](const auto& e, int key) { return e.first < key; });
}

template <class V>
void Put(std::vector<std::pair<int, V>>& table, int id, V value) {
    auto it = Find(table, id);
    if (it != table.end() && it->first == id) {
        it->second = std::move(value);
    } else {
        // Inserting at the place found keeps the table sorted, which the binary search relies on:
        // with ids 3 and 7 present, 5 goes between them.
        table.insert(it, {id, std::move(value)});
    }
}

// The pointer leads into the table itself, so it must not be kept across a Put, which may move the
// entries.
template <class V>
const V* Get(const std::vector<std::pair<int, V>>& table, int id) {
    auto it = Find(table, id);
    return (it != table.end() && it->first == id) ? &it->second : nullptr;
}

int MainColorId() {
    // The name is looked up once, on first use.
    static const int id = Shader::PropertyToID("_MainColor");
    return id;
}

int MainTexId() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}

}  // namespace

Material::Material(std::string_view shaderName)
    : _shader(shaderName), _version(NextVersion()), _id(NextId()) {}

// Written out so that the copy gets its own version and id. A new field must be added here, in the
// assignment and, if it is render state, in CopyPropertiesFrom. Texture pointers are copied, so
// both materials share the same textures.
Material::Material(const Material& other)
    : name(other.name),
      _shader(other._shader),
      _renderMode(other._renderMode),
      _renderQueue(other._renderQueue),
      _doubleSided(other._doubleSided),
      _floats(other._floats),
      _vectors(other._vectors),
      _textures(other._textures),
      _version(NextVersion()),
      _id(NextId()) {}

// The target keeps its own id, since it is still the same object; only its version moves on.
Material& Material::operator=(const Material& other) {
    if (this == &other) return *this;
    name = other.name;
    _shader = other._shader;
    _renderMode = other._renderMode;
    _renderQueue = other._renderQueue;
    _doubleSided = other._doubleSided;
    _floats = other._floats;
    _vectors = other._vectors;
    _textures = other._textures;
    Touch();
    return *this;
}

void Material::Touch() { _version = NextVersion(); }

void Material::SetShader(std::string_view shaderName) {
    _shader = shaderName;
    Touch();
}

void Material::SetRenderMode(RenderMode mode) {
    _renderMode = mode;
    // This replaces a queue set earlier, so a custom queue has to be set after the mode.
    _renderQueue = mode == RenderMode::Opaque ? 2000 : 3000;
    Touch();
}

void Material::SetRenderQueue(int queue) {
    _renderQueue = queue;
    Touch();
}

void Material::SetDoubleSided(bool value) {
    _doubleSided = value;
    Touch();
}

void Material::SetFloat(int id, float value) {
    Put(_floats, id, value);
    Touch();
}

float Material::GetFloat(int id) const {
    const float* v = Get(_floats, id);
    return v ? *v : 0.f;
}

bool Material::HasFloat(int id) const { return Get(_floats, id) != nullptr; }

void Material::SetColor(int id, const glm::vec4& value) {
    Put(_vectors, id, value);
    Touch();
}

glm::vec4 Material::GetColor(int id) const {
    const glm::vec4* v = Get(_vectors, id);
    return v ? *v : glm::vec4(0.f);
}

bool Material::HasVector(int id) const { return Get(_vectors, id) != nullptr; }

void Material::SetTexture(int id, std::shared_ptr<Texture> value) {
    // A null texture is stored like any other: HasTexture then says true while GetTexture returns
    // null.
    Put(_textures, id, std::move(value));
    Touch();
}

std::shared_ptr<Texture> Material::GetTexture(int id) const {
    const std::shared_ptr<Texture>* v = Get(_textures, id);
    return v ? *v : nullptr;
}

bool Material::HasTexture(int id) const { return Get(_textures, id) != nullptr; }

void Material::SetTextureScale(std::string_view textureName, const glm::vec2& scale) {
    const int id = Shader::PropertyToID(std::string(textureName) + "_ST");
    // Starts from the stored vector, or scale 1 and offset 0, so that setting one half keeps the
    // other. Scale (2, 3) on an unset texture gives (2, 3, 0, 0); a later offset of (0.5, 0) makes
    // it (2, 3, 0.5, 0).
    glm::vec4 st = HasVector(id) ? GetVector(id) : glm::vec4(1, 1, 0, 0);
    st.x = scale.x;
    st.y = scale.y;
    SetVector(id, st);
}

void Material::SetTextureOffset(std::string_view textureName, const glm::vec2& offset) {
    const int id = Shader::PropertyToID(std::string(textureName) + "_ST");
    glm::vec4 st = HasVector(id) ? GetVector(id) : glm::vec4(1, 1, 0, 0);
    st.z = offset.x;
    st.w = offset.y;
    SetVector(id, st);
}

glm::vec4 Material::color() const {
    // An unset main colour reads as white, unlike GetColor, which would give transparent black.
    return HasVector(MainColorId()) ? GetColor(MainColorId()) : glm::vec4(1.f);
}
void Material::SetColor(const glm::vec4& value) { SetColor(MainColorId(), value); }
std::shared_ptr<Texture> Material::mainTexture() const { return GetTexture(MainTexId()); }
void Material::SetMainTexture(std::shared_ptr<Texture> value) { SetTexture(MainTexId(), std::move(value)); }

// Merges where assignment replaces, and leaves the name alone. If this material has floats 3 and 7
// and other has only 3, then 3 takes other's value and 7 stays.
void Material::CopyPropertiesFrom(const Material& other) {
    if (this == &other) return;
    _shader = other._shader;
    _renderMode = other._renderMode;
    _renderQueue = other._renderQueue;
    _doubleSided = other._doubleSided;
    for (const auto& [id, v] : other._floats) Put(_floats, id, v);
    for (const auto& [id, v] : other._vectors) Put(_vectors, id, v);
    for (const auto& [id, v] : other._textures) Put(_textures, id, v);
    Touch();
}

}  // namespace engine
