/*
 * Reads particle presets from JSON and builds game objects from them. FromJson goes through the
 * presets in file order, and each may copy or name only those already read; the finished map
 * replaces the old one only if the whole file passes. Colour and material names are resolved
 * against the given MaterialLooks during reading, so the looks must be loaded first. Build later
 * creates an object with a particle system, lays the preset's given fields over the system's own
 * values through ApplyTo, and calls itself for the children.
 */
#include "platform/content/ParticlePresets.h"

#include <array>
#include <functional>
#include <utility>

#include "platform/content/FieldTable.h"
#include "platform/content/MaterialLooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"

namespace engine {
namespace {

using Json = JsonReader::Json;
using Preset = ParticlePresets::Preset;
using Child = ParticlePresets::Child;
using PresetMap = std::map<std::string, Preset, std::less<>>;

// More than any effect on a phone screen needs; a bigger number is a slip that would stall a frame.
constexpr double kMostParticles = 100000;

// Matches a name exactly, case included. The list for the message grows while searching, so it is
// complete only when nothing matched: the four shapes give "Point, Sphere, Cone or Box" and the
// two spaces "Local or World".
template <class T, std::size_t N>
bool ReadName(JsonReader& r, const Json& v, const std::string& at,
              const std::array<std::pair<std::string_view, T>, N>& names, const char* what,
              std::optional<T>& out) {
    std::string name;
    if (!r.Text(v, at, name)) return false;
    std::string list;
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i].first) {
            out = names[i].second;
            return true;
        }
        list += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(names[i].first);
    }
    return r.Fail(at, "unknown " + std::string(what) + " '" + name + "' (" + list + ")");
}

constexpr std::array<std::pair<std::string_view, ParticleSystemSimulationSpace>, 2> kSpaces{{
    {"Local", ParticleSystemSimulationSpace::Local},
    {"World", ParticleSystemSimulationSpace::World},
}};

constexpr std::array<std::pair<std::string_view, ParticleSystemShape>, 4> kShapes{{
    {"Point", ParticleSystemShape::Point},
    {"Sphere", ParticleSystemShape::Sphere},
    {"Cone", ParticleSystemShape::Cone},
    {"Box", ParticleSystemShape::Box},
}};

// The upper bound comes from kMostParticles, but its message spells the number out, here and in
// the two particle limits of PresetReader. Changing the constant means changing those texts too. A
// count of 0 passes.
const FieldTable<ParticleBurst>& BurstTable() {
    static const FieldTable<ParticleBurst> table{
        Key("time", &ParticleBurst::time).AtLeast(0, "must not be negative"),
        Key("count", &ParticleBurst::count)
            .AtLeast(0, "must not be negative")
            .AtMost(kMostParticles, "must be at most 100000"),
    };
    return table;
}

// This table is shared and knows no preset map, so it cannot tell whether `preset` exists. The
// "children" field of PresetReader checks that afterwards and also fills in a name left out.
const FieldTable<Child>& ChildTable() {
    static const FieldTable<Child> table{
        Key("name", &Child::name).Optional(),
        Key("preset", &Child::preset),
    };
    return table;
}

// One file's presets, read in order so that each may build on the ones above it.
class PresetReader {
public:
    // `presets` must be the very map the caller adds to between reads, as that is how a preset
    // sees the ones above it. Both arguments are held by reference and the table's callbacks
    // capture `this`, so the reader must not outlive them or be copied.
    PresetReader(const MaterialLooks& looks, PresetMap& presets) : _looks(looks), _presets(presets) {}

    bool Read(JsonReader& r, const Json& v, const std::string& at, Preset& out) const {
        return _table.Read(r, v, at, out);
    }

private:
    using ColorReader =
        std::function<bool(JsonReader&, const Json&, const std::string&, std::optional<glm::vec4>&)>;
    // Wraps ReadColor for optional fields: the colour goes into a plain local first, and `out`
    // stays unset on a fault. A palette name becomes a value here, so a palette loaded later does
    // not reach presets already read.
    ColorReader Color() const {
        return [this](JsonReader& r, const Json& v, const std::string& at, std::optional<glm::vec4>& out) {
            glm::vec4 color;
            if (!MaterialLooks::ReadColor(r, v, at, &_looks.palette(), color)) return false;
            out = color;
            return true;
        };
    }
    // A preset enters the map only after it has been read in full, so naming itself or a later one
    // fails here. That rules out cycles among bases and children, and it is what makes the
    // recursion in Build end.
    bool Known(JsonReader& r, const std::string& name, const std::string& at) const {
        return _presets.count(name) > 0 ||
               r.Fail(at, "unknown preset '" + name + "' (a preset can only use presets above it)");
    }

    const MaterialLooks& _looks;
    PresetMap& _presets;

    // What a base gives comes first, so that the preset's own fields go over it.
    const FieldTable<Preset> _table{
        ContentField<Preset>{"base", JsonReader::Optional,
                             [this](JsonReader& r, const Json& v, const std::string& at, Preset& out) {
                                 std::string name;
                                 if (!r.Text(v, at, name) || !Known(r, name, at)) return false;
                                 // This overwrites the whole record, children, rotation and
                                 // material included, so it would wipe any field read before it.
                                 // One copy is enough for a chain of bases, since the base took in
                                 // its own when it was read. If the base has startSize 2 and
                                 // startSpeed 5 and this preset gives startSize 3, it ends with 3
                                 // and 5.
                                 out = _presets.find(name)->second;
                                 return true;
                             }},
        Key("duration", &Preset::duration).Above(0, "must be more than 0"),
        Key("looping", &Preset::looping),
        Key("playOnAwake", &Preset::playOnAwake),
        Key("startLifetime", &Preset::startLifetime).AtLeast(0, "must not be negative"),
        Key("startSpeed", &Preset::startSpeed),
        Key("startSize", &Preset::startSize).AtLeast(0, "must not be negative"),
        Key("startColor", &Preset::startColor).With(Color()),
        Key("startColorMax", &Preset::startColorMax).With(Color()),
        Key("randomColor", &Preset::randomColor),
        Key("gravityModifier", &Preset::gravityModifier),
        Key("maxParticles", &Preset::maxParticles)
            .AtLeast(0, "must not be negative")
            .AtMost(kMostParticles, "must be at most 100000"),
        Key("simulationSpace", &Preset::simulationSpace)
            .With([](JsonReader& r, const Json& v, const std::string& at,
                     std::optional<ParticleSystemSimulationSpace>& out) {
                return ReadName(r, v, at, kSpaces, "simulation space", out);
            }),
        Key("simulationSpeed", &Preset::simulationSpeed).AtLeast(0, "must not be negative"),
        Key("rateOverTime", &Preset::rateOverTime)
            .AtLeast(0, "must not be negative")
            .AtMost(kMostParticles, "must be at most 100000"),
        Key("bursts", &Preset::bursts)
            .With([](JsonReader& r, const Json& v, const std::string& at,
                     std::optional<std::vector<ParticleBurst>>& out) {
                // The list goes into a local first because the field is an optional vector. Bursts
                // given here replace those of the base; they are not added to them.
                std::vector<ParticleBurst> bursts;
                if (!EachThrough(BurstTable())(r, v, at, bursts)) return false;
                out = std::move(bursts);
                return true;
            }),
        Key("shape", &Preset::shape)
            .With([](JsonReader& r, const Json& v, const std::string& at,
                     std::optional<ParticleSystemShape>& out) {
                return ReadName(r, v, at, kShapes, "shape", out);
            }),
        Key("shapeRadius", &Preset::shapeRadius).AtLeast(0, "must not be negative"),
        Key("shapeAngle", &Preset::shapeAngle).Within(0, 90, "must be from 0 to 90 degrees"),
        Key("shapeBoxSize", &Preset::shapeBoxSize).AtLeast(0, "must not be negative"),
        Key("endColorTint", &Preset::endColorTint).With(Color()),
        Key("endSizeFactor", &Preset::endSizeFactor).AtLeast(0, "must not be negative"),
        Key("material", &Preset::material)
            .Optional()
            .With(
                [this](JsonReader& r, const Json& v, const std::string& at, std::shared_ptr<Material>& out) {
                    std::string look;
                    if (!r.Text(v, at, look)) return false;
                    if (!_looks.HasLook(look)) return r.Fail(at, "no material look '" + look + "'");
                    out = _looks.Get(look);
                    return true;
                }),
        Key("rotation", &Preset::rotation),
        Key("children", &Preset::children)
            .Optional()
            .With([this](JsonReader& r, const Json& v, const std::string& at, std::vector<Child>& out) {
                // As with bursts, this list takes the place of the base's children and does not
                // extend it.
                std::vector<Child> children;
                if (!EachThrough(ChildTable())(r, v, at, children)) return false;
                for (std::size_t i = 0; i < children.size(); ++i) {
                    // The place is put together by hand so that the message points at the exact
                    // entry, such as "children[1].preset" under the preset's own path.
                    if (!Known(r, children[i].preset, JsonReader::Field(JsonReader::Item(at, i), "preset")))
                        return false;
                    // The default name is set at reading, so Build can pass child.name on as it
                    // is.
                    if (children[i].name.empty()) children[i].name = children[i].preset;
                }
                out = std::move(children);
                return true;
            }),
    };
};

// Gives the field table a record to work on. Its map stays empty, because the callback in FromJson
// ignores it and fills the local `presets` that PresetReader looks into.
struct PresetsFile {
    PresetMap presets;
};

}  // namespace

// A field the file left out keeps the value the system already has, while a given 0 or false is
// applied. An empty burst list that was given therefore clears the system's bursts. Material has
// no optional around it, so null means not given. Rotation and children concern the object and not
// the system, and Build deals with them. A new field needs a line here as well as in the table.
void ParticlePresets::Preset::ApplyTo(ParticleSystem& ps) const {
    if (duration) ps.duration = *duration;
    if (looping) ps.looping = *looping;
    if (playOnAwake) ps.playOnAwake = *playOnAwake;
    if (startLifetime) ps.startLifetime = *startLifetime;
    if (startSpeed) ps.startSpeed = *startSpeed;
    if (startSize) ps.startSize = *startSize;
    if (startColor) ps.startColor = *startColor;
    if (startColorMax) ps.startColorMax = *startColorMax;
    if (randomColor) ps.randomColor = *randomColor;
    if (gravityModifier) ps.gravityModifier = *gravityModifier;
    if (maxParticles) ps.maxParticles = *maxParticles;
    if (simulationSpace) ps.simulationSpace = *simulationSpace;
    if (simulationSpeed) ps.simulationSpeed = *simulationSpeed;
    if (rateOverTime) ps.rateOverTime = *rateOverTime;
    if (bursts) ps.bursts = *bursts;
    if (shape) ps.shape = *shape;
    if (shapeRadius) ps.shapeRadius = *shapeRadius;
    if (shapeAngle) ps.shapeAngle = *shapeAngle;
    if (shapeBoxSize) ps.shapeBoxSize = *shapeBoxSize;
    if (endColorTint) ps.endColorTint = *endColorTint;
    if (endSizeFactor) ps.endSizeFactor = *endSizeFactor;
    if (material) ps.material = material;
}

bool ParticlePresets::FromJson(const Json& json, const std::string& file, const MaterialLooks& looks,
                               std::string& error) {
    JsonReader r(file);
    PresetMap presets;
    // The reader refers to `presets`, so the map has to be declared before it and be the one
    // filled below.
    const PresetReader reader(looks, presets);
    const FieldTable<PresetsFile> table{
        Key("presets", &PresetsFile::presets)
            .With([&reader, &presets](JsonReader& r, const Json& v, const std::string& at, PresetMap&) {
                if (!r.Object(v, at)) return false;
                for (auto it = v.begin(); it != v.end(); ++it) {
                    Preset preset;
                    if (!reader.Read(r, it.value(), JsonReader::Field(at, it.key()), preset)) return false;
                    // Added only now, after reading, so that Known cannot find a preset within
                    // itself. The next preset in the file can already use it.
                    presets.emplace(it.key(), std::move(preset));
                }
                return true;
            }),
    };
    PresetsFile read;
    if (!table.Read(r, json, "", read)) {
        error = r.error();
        return false;
    }
    // Reached only when every preset passed; until here the earlier set is untouched. Pointers
    // that Find gave out before lead into the old map and must not be used after this.
    _presets = std::move(presets);
    _reported.clear();
    return true;
}

// `looks` is used only while reading. What stays in a preset is a share of each material, so the
// materials live on even if the looks are loaded anew.
bool ParticlePresets::Load(const std::filesystem::path& file, const MaterialLooks& looks,
                           std::string& error) {
    JsonReader r(file.string());
    const auto json = r.Open(file);
    if (!json) {
        error = r.error();
        return false;
    }
    return FromJson(*json, file.string(), looks, error);
}

// Null for an unknown name, without logging; Build does the reporting. The pointer is good until
// the next successful load.
const ParticlePresets::Preset* ParticlePresets::Find(std::string_view name) const {
    auto it = _presets.find(name);
    return it == _presets.end() ? nullptr : &it->second;
}

// An object comes back even for an unknown name, so callers need no check. An empty objectName
// falls back to the preset's name.
GameObject& ParticlePresets::Build(std::string_view name, std::string objectName) const {
    GameObject& go = GameObject::Create(objectName.empty() ? std::string(name) : std::move(objectName));
    auto& system = go.AddComponent<ParticleSystem>();
    const Preset* preset = Find(name);
    if (!preset) {
        if (_reported.emplace(name).second)
            Log::Error("no particle preset '" + std::string(name) + "'; the effect shows nothing");
        // With no start on its own, no rate and no bursts the system has nothing to emit, even if
        // someone starts it later.
        system.playOnAwake = false;
        system.rateOverTime = 0.f;
        system.bursts.clear();
        return go;
    }
    preset->ApplyTo(system);
    if (preset->rotation) go.transform().SetLocalRotation(Rotation::Euler(*preset->rotation));
    for (const Child& child : preset->children) {
        // Each child is built as a full effect of its own, with its rotation and its own children,
        // and only then attached. Presets A with child B and B with child C give three objects,
        // one below the other.
        GameObject& below = Build(child.preset, child.name);
        below.transform().SetParent(&go.transform(), false);
    }
    return go;
}

}  // namespace engine
