/*
 * Turns the element catalogue into ElementSetup objects, each with a pickup, an apply burst and a
 * character layer preset. ElementCatalogueReader first checks the JSON into plain entry structs
 * and looks up material and particle names in the given Looks. MakeSetup then builds meshes,
 * materials and prefabs from those entries. It runs only after the whole file has passed, so it
 * fetches materials by name without checking again. Effect prefabs ask Looks::Current() when they
 * are instantiated, so the current looks must hold the same presets by then.
 */
#include "scenes/ElementsFactory.h"

#include <algorithm>
#include <array>
#include <glm/common.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <optional>
#include <set>

#include "common/EElementNames.h"
#include "elements/Element.h"
#include "platform/content/FieldTable.h"
#include "platform/content/JsonReader.h"
#include "platform/content/Looks.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Rotation.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Shader.h"
#include "scenes/GeneratedIcons.h"
#include "tween/AnimRotation.h"
#include "visuals/CharLayerPreset.h"
#include "visuals/ParticlesController.h"

namespace {

using Json = engine::JsonReader::Json;
using engine::GameObject;
using engine::JsonReader;
using engine::Key;
namespace fs = std::filesystem;
template <class R>
using Fields = engine::FieldTable<R>;

// Pieces are a few centimetres to a metre; a number past this in the file is a slip.
constexpr double kLargestNumber = 1.0e5;
// A body has a handful of attachment points; each takes a few objects and effects.
constexpr std::size_t kMaxSlots = 16;
constexpr std::size_t kMaxSlotObjects = 8;
constexpr std::size_t kMaxSlotVfxs = 4;
constexpr std::size_t kMaxCurveKeys = 32;

enum class Shape { Box, Sphere, Capsule, Cylinder, Cone };
constexpr std::array<std::pair<Shape, const char*>, 5> kShapeNames{{{Shape::Box, "box"},
                                                                    {Shape::Sphere, "sphere"},
                                                                    {Shape::Capsule, "capsule"},
                                                                    {Shape::Cylinder, "cylinder"},
                                                                    {Shape::Cone, "cone"}}};

// One primitive of a piece. The size becomes the object's scale over a unit mesh, and the colour
// is baked into the mesh's vertices.
struct ShapePart {
    Shape shape = Shape::Box;
    glm::vec3 size{0.1f};
    glm::vec3 at{0.f};
    glm::vec3 rotation{0.f};
    glm::vec4 color{1.f};
};

// One particle effect of a slot. The lower end of minMaxCount is also the emission multiplier the
// effect starts with.
struct VfxEntry {
    std::string preset;
    glm::vec3 at{0.f};
    glm::vec2 minMaxCount{0.f, 1.f};
    glm::vec2 minMaxSize{0.5f, 1.f};
    bool isUseCustomSpace = false;
};

// Both lists may be empty. An empty slot is still passed on to the preset, so the slots after it
// keep their index.
struct SlotEntry {
    std::vector<ShapePart> layerObjects;
    std::vector<VfxEntry> vfxs;
};

// The defaults give a straight curve and ranges of 0 to 1, so slots, material and effects all span
// the layer's whole amount unless the file narrows them.
struct PresetEntry {
    ELayerType layerType = ELayerType::Light;
    ECharMoveState moveState = ECharMoveState::Base;
    std::string slotsMaterial;  // empty: the slot objects keep their own look
    std::string characterMaterial;
    engine::AnimationCurve amountCurve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    glm::vec2 slotsRange{0.f, 1.f};
    glm::vec2 materialRange{0.f, 1.f};
    glm::vec2 vfxRange{0.f, 1.f};
    std::vector<SlotEntry> slots;
};

struct PickupEntry {
    ShapePart look;
    float spin = 0.f;  // degrees per second about the pickup's upright
    int amountReceived = 1;
};

// The HUD colour also tints the apply burst; the preset's character material also becomes the
// pickup's look.
struct ElementEntry {
    EElement element = EElement::None;
    glm::vec4 hudColor{1.f};
    PickupEntry pickup;
    std::string applyParticles;
    PresetEntry characterPreset;
};

struct CatalogueFile {
    std::vector<ElementEntry> elements;
};

// Fits the looks' own colour reader to the four arguments a field's With passes.
bool ReadColor(JsonReader& r, const Json& v, const std::string& at, glm::vec4& out) {
    return engine::MaterialLooks::ReadColor(r, v, at, nullptr, out);
}

// Matches the whole text, case included, and leaves `out` alone on failure. `list` is only the
// wording of the error, so it has to be kept in step with `names` by hand.
template <class E, std::size_t N>
bool ReadName(JsonReader& r, const Json& v, const std::string& at,
              const std::array<std::pair<E, const char*>, N>& names, const char* list, E& out) {
    std::string text;
    if (!r.Text(v, at, text)) return false;
    for (const auto& [value, name] : names)
        if (text == name) {
            out = value;
            return true;
        }
    return r.Fail(at, "unknown value '" + text + "' (" + list + ")");
}

constexpr std::array<std::pair<ELayerType, const char*>, 2> kLayerTypes{
    {{ELayerType::Light, "Light"}, {ELayerType::Lit, "Lit"}}};
constexpr std::array<std::pair<ECharMoveState, const char*>, 3> kMoveStates{
    {{ECharMoveState::Base, "Base"}, {ECharMoveState::Fly, "Fly"}, {ECharMoveState::Giant, "Giant"}}};

// A range of non-zero width: the layer divides by it.
bool Range(JsonReader& r, const std::string& at, const glm::vec2& range) {
    // With the test below this keeps both ends within 0 to 1: 0.2 to 0.7 passes, while 0.2 to 0.2
    // gets past here and fails there for its zero width.
    if (range.x < 0.f || range.y > 1.f) return r.Fail(at, "a range lies within 0 to 1");
    return range.x < range.y || r.Fail(at, "a range runs from a smaller to a larger number");
}

template <class T>
auto Bounded(const Fields<T>& table, std::size_t most, const char* what) {
    // The table is captured by reference, so it must outlive the returned reader; the tables
    // passed here are members of the same object as the fields that use them.
    return [&table, most, what](JsonReader& r, const Json& v, const std::string& at, std::vector<T>& out) {
        if (!r.Array(v, at)) return false;
        // The count is checked before any entry is read, so an overlong list gets one error about
        // its length rather than one about some entry in it.
        if (v.size() > most) return r.Fail(at, "at most " + std::to_string(most) + " " + what);
        return engine::EachThrough(table)(r, v, at, out);
    };
}

// Keys as [time, value] or [time, value, inTangent, outTangent], in time order.
bool ReadCurve(JsonReader& r, const Json& v, const std::string& at, engine::AnimationCurve& out) {
    if (!r.Array(v, at)) return false;
    if (v.empty() || v.size() > kMaxCurveKeys)
        return r.Fail(at, "a curve has from 1 to " + std::to_string(kMaxCurveKeys) + " keys");
    std::vector<engine::Keyframe> keys;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string item = JsonReader::Item(at, i);
        float k[4] = {0.f, 0.f, 0.f, 0.f};
        // Only an item of exactly two numbers takes the short form; anything else is read as four.
        // So [0.5, 1] becomes time 0.5 and value 1 with both tangents left at 0.
        const bool two = v[i].is_array() && v[i].size() == 2;
        if (!r.Numbers(v[i], item, std::span<float>(k, two ? 2 : 4))) return false;
        // Equal times are refused too, so no two neighbouring keys have a zero time span between
        // them.
        if (!keys.empty() && k[0] <= keys.back().time) return r.Fail(item, "keys go in rising time order");
        keys.push_back({k[0], k[1], k[2], k[3]});
    }
    out = engine::AnimationCurve(std::move(keys));
    return true;
}

// Holds the catalogue's field tables. They are members rather than statics because some checks
// capture `this` to reach the looks. Each table is declared below the ones it uses, and members
// are initialized in that order, so keep it when adding one. Use the reader in place: the lambdas
// in a copy would still point at the original.
class ElementCatalogueReader {
public:
    explicit ElementCatalogueReader(const engine::Looks& looks) : _looks(looks) {}
    bool Read(JsonReader& r, const Json& root, CatalogueFile& out) const {
        return _file.Read(r, root, "", out);
    }

private:
    // Checks the name while the field's path is at hand for the error. MakeSetup relies on this
    // when it dereferences the character material.
    bool Look(JsonReader& r, const std::string& at, const std::string& name) const {
        return _looks.materials().HasLook(name) ||
               r.Fail(at, "no look '" + name + "' in " + engine::Looks::kMaterialsFile);
    }
    bool Preset(JsonReader& r, const std::string& at, const std::string& name) const {
        return _looks.particles().Has(name) ||
               r.Fail(at, "no particle preset '" + name + "' in " + engine::Looks::kParticlesFile);
    }

    // Kept by reference, so the looks must outlive the reader.
    const engine::Looks& _looks;
    // Shape and size are required, the rest is optional. The size becomes a scale, so zero would
    // flatten the piece.
    const Fields<ShapePart> _shape{
        Key("shape", &ShapePart::shape)
            .With([](JsonReader& r, const Json& v, const std::string& at, Shape& out) {
                return ReadName(r, v, at, kShapeNames, "box, sphere, capsule, cylinder or cone", out);
            }),
        Key("size", &ShapePart::size).Above(0, "must be greater than 0").AtMost(10, "must be at most 10"),
        Key("at", &ShapePart::at).Optional(),
        Key("rotation", &ShapePart::rotation).Optional(),
        Key("color", &ShapePart::color).Optional().With(ReadColor),
    };
    const Fields<VfxEntry> _vfx{
        Key("preset", &VfxEntry::preset)
            .Then([this](JsonReader& r, const std::string& at, const std::string& name, const VfxEntry&) {
                return Preset(r, at, name);
            }),
        Key("at", &VfxEntry::at).Optional(),
        Key("minMaxCount", &VfxEntry::minMaxCount).Optional().Within(0, 100, "must be from 0 to 100"),
        Key("minMaxSize", &VfxEntry::minMaxSize).Optional().Within(0, 100, "must be from 0 to 100"),
        Key("isUseCustomSpace", &VfxEntry::isUseCustomSpace).Optional(),
    };
    const Fields<SlotEntry> _slot{
        Key("layerObjects", &SlotEntry::layerObjects)
            .Optional()
            .With(Bounded(_shape, kMaxSlotObjects, "objects")),
        Key("vfxs", &SlotEntry::vfxs).Optional().With(Bounded(_vfx, kMaxSlotVfxs, "effects")),
    };
    // With the limits above, one preset holds at most 16 × 8 = 128 slot objects and 16 × 4 = 64
    // effects.
    const Fields<PresetEntry> _preset{
        Key("layerType", &PresetEntry::layerType)
            .With([](JsonReader& r, const Json& v, const std::string& at, ELayerType& out) {
                return ReadName(r, v, at, kLayerTypes, "Light or Lit", out);
            }),
        Key("moveState", &PresetEntry::moveState)
            .With([](JsonReader& r, const Json& v, const std::string& at, ECharMoveState& out) {
                return ReadName(r, v, at, kMoveStates, "Base, Fly or Giant", out);
            }),
        Key("slotsMaterial", &PresetEntry::slotsMaterial)
            .Optional()
            .Then([this](JsonReader& r, const std::string& at, const std::string& name, const PresetEntry&) {
                return Look(r, at, name);
            }),
        Key("characterMaterial", &PresetEntry::characterMaterial)
            .Then([this](JsonReader& r, const std::string& at, const std::string& name, const PresetEntry&) {
                return Look(r, at, name);
            }),
        Key("amountCurve", &PresetEntry::amountCurve).Optional().With(ReadCurve),
        Key("slotsRange", &PresetEntry::slotsRange)
            .Optional()
            .Then([](JsonReader& r, const std::string& at, const glm::vec2& v, const PresetEntry&) {
                return Range(r, at, v);
            }),
        Key("materialRange", &PresetEntry::materialRange)
            .Optional()
            .Then([](JsonReader& r, const std::string& at, const glm::vec2& v, const PresetEntry&) {
                return Range(r, at, v);
            }),
        Key("vfxRange", &PresetEntry::vfxRange)
            .Optional()
            .Then([](JsonReader& r, const std::string& at, const glm::vec2& v, const PresetEntry&) {
                return Range(r, at, v);
            }),
        Key("slots", &PresetEntry::slots).Optional().With(Bounded(_slot, kMaxSlots, "slots")),
    };
    // Embed puts the shape's keys straight into the pickup's own object, beside spin and
    // amountReceived, instead of in a nested one.
    const Fields<PickupEntry> _pickup{
        engine::Embed(&PickupEntry::look, _shape),
        Key("spin", &PickupEntry::spin)
            .Optional()
            .Within(-720, 720, "must be from -720 to 720 degrees a second"),
        Key("amountReceived", &PickupEntry::amountReceived)
            .AtLeast(1, "must be at least 1")
            .AtMost(10000, "must be at most 10000"),
    };
    const Fields<ElementEntry> _element{
        Key("element", &ElementEntry::element)
            .With([](JsonReader& r, const Json& v, const std::string& at, EElement& out) {
                return ReadName(
                    r, v, at, kElementNames,
                    "Fire, Stone, Ice, Lightning, Void, Light, Death, Life, Cancel, Venom, Poison, "
                    "Mechanical, Wood, Mercury or Energy",
                    out);
            }),
        Key("hudColor", &ElementEntry::hudColor).With(ReadColor),
        Key("pickup", &ElementEntry::pickup).With(engine::Through(_pickup)),
        Key("applyParticles", &ElementEntry::applyParticles)
            .Then([this](JsonReader& r, const std::string& at, const std::string& name, const ElementEntry&) {
                return Preset(r, at, name);
            }),
        Key("characterPreset", &ElementEntry::characterPreset).With(engine::Through(_preset)),
    };
    // Beyond the fields of each entry, the list as a whole is checked: no element twice and none
    // left out.
    const Fields<CatalogueFile> _file{
        Key("elements", &CatalogueFile::elements)
            .With([this](JsonReader& r, const Json& v, const std::string& at,
                         std::vector<ElementEntry>& out) {
                // The entries are read first, since the checks below compare parsed elements and
                // not text.
                if (!engine::EachThrough(_element)(r, v, at, out)) return false;
                // The lookup would keep the first of two entries; in a file that is always a slip.
                std::set<EElement> seen;
                for (std::size_t i = 0; i < out.size(); ++i)
                    if (!seen.insert(out[i].element).second)
                        return r.Fail(
                            JsonReader::Field(JsonReader::Item(at, i), "element"),
                            std::string(ElementsFactory::ElementName(out[i].element)) + " is already listed");
                // Duplicates are already ruled out, so passing this leaves one entry for each name
                // in the table. A name added to kElementNames therefore makes a catalogue fail
                // until it gains an entry for it.
                for (const auto& [element, name] : kElementNames)
                    if (!seen.count(element)) return r.Fail(at, std::string("no entry for ") + name);
                return true;
            }),
    };
};

// Makes a mesh of unit proportions in the part's colour. The part's size is not applied here;
// BuildPiece sets it as the object's scale.
std::shared_ptr<engine::Mesh> Primitive(const ShapePart& part) {
    std::shared_ptr<engine::Mesh> unit;
    // A new shape needs a case here: without one `unit` stays null and is dereferenced below.
    switch (part.shape) {
        case Shape::Box:
            unit = engine::Mesh::Box(glm::vec3(1.f));
            break;
        case Shape::Sphere:
            unit = engine::Mesh::Sphere(0.5f, 12, 8);
            break;
        case Shape::Capsule:
            // The radius is half that of the other round shapes, so the same size gives a thinner
            // piece: a width of 0.2 makes a cylinder 0.2 thick but a capsule 0.1.
            unit = engine::Mesh::Capsule(0.25f, 1.f, 10, 3);
            break;
        case Shape::Cylinder:
            unit = engine::Mesh::Cylinder(0.5f, 1.f, 12);
            break;
        case Shape::Cone:
            unit = engine::Mesh::Cone(0.5f, 1.f, 12);
            break;
    }
    // Coloured by its vertices, so a slot material of plain white shows the piece's own colour.
    auto mesh = std::make_shared<engine::Mesh>();
    // The identity matrix leaves the vertices where they are; the copy is made for the sake of the
    // colour.
    mesh->Append(*unit, glm::mat4(1.f), part.color);
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    return mesh;
}

// One drawn piece: its size is its object's scale, so a slot can grow it from nothing.
GameObject& BuildPiece(const char* name, const std::shared_ptr<engine::Mesh>& mesh,
                       const std::shared_ptr<engine::Material>& material, const ShapePart& part) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetLocalPosition(part.at);
    go.transform().SetLocalRotation(engine::Rotation::Euler(part.rotation));
    go.transform().SetLocalScale(part.size);
    // Copies the pointer, not the mesh, so the pieces built from one prefab draw the same mesh.
    go.AddComponent<engine::MeshFilter>().mesh = mesh;
    go.AddComponent<engine::MeshRenderer>().SetSharedMaterial(material);
    return go;
}

engine::Prefab SlotObject(const std::string& name, const ShapePart& part) {
    // Mesh and material are made once, outside the lambda, and shared by the instances. A change
    // to the shared material shows on all of them.
    auto mesh = Primitive(part);
    auto material = std::make_shared<engine::Material>(engine::Shader::Body);
    material->name = name;
    // Captures by value: the prefab outlives the catalogue entries, which are gone when Load
    // returns, and it shares ownership of the mesh and material.
    return {name, [name, part, mesh, material]() -> GameObject& {
                return BuildPiece(name.c_str(), mesh, material, part);
            }};
}

// A layer's effect: its preset under a controller that scales it with the layer's amount.
engine::Prefab SlotVfx(const std::string& name, const VfxEntry& vfx) {
    return {
        name, [name, vfx]() -> GameObject& {
            // The preset is looked up at each instantiation, in the looks current at that moment,
            // not in those the name was checked against.
            GameObject& go = engine::Looks::Current().particles().Build(vfx.preset, name);
            go.transform().SetLocalPosition(vfx.at);
            auto& controller = go.AddComponent<ParticlesController>();
            // A preset may hold several particle systems; the controller gets them all, so that
            // they follow the layer's amount together.
            for (engine::ParticleSystem* system : go.GetComponentsInChildren<engine::ParticleSystem>(true))
                controller.particles.emplace_back(system);
            // The lower count is applied again below as the starting emission multiplier. With the
            // default range of 0 to 1 that is 0, so no particles are emitted at first.
            controller.minMaxCount = vfx.minMaxCount;
            controller.minMaxSize = vfx.minMaxSize;
            controller.isUseCustomSpace = vfx.isUseCustomSpace;
            // Nothing shows until the layer gives an amount.
            for (auto& ref : controller.particles) ref->emissionRateMultiplier = vfx.minMaxCount.x;
            return go;
        }};
}

// The element's layer look at its fullest, so a pickup shows what it will grow on the hero.
std::shared_ptr<engine::Material> PickupMaterial(const std::string& name, const engine::Material& layer,
                                                 ELayerType type) {
    // Works on a copy, because the shader and amount set below must not reach the look that the
    // character layer uses.
    auto material = std::make_shared<engine::Material>(layer);
    material->name = name;
    material->SetShader(engine::Shader::Body);
    // The two layer types keep their amount under different property names, so the type has to be
    // that of the preset the material came from.
    material->SetFloat(type == ELayerType::Lit ? "_LayerLit_Amount_01" : "_Layer_Amount_01", 1.f);
    material->SetFloat("_Specular", 0.6f);
    return material;
}

engine::Prefab Pickup(const std::string& name, const PickupEntry& pickup,
                      std::shared_ptr<engine::Material> material) {
    auto mesh = Primitive(pickup.look);
    return {name, [name, pickup, mesh, material]() -> GameObject& {
                GameObject& root = GameObject::Create(name);
                // The look is a child of its own so that its offset, scale and spin stay off the
                // root, which carries the Element component.
                GameObject& look = BuildPiece("Look", mesh, material, pickup.look);
                look.transform().SetParent(&root.transform(), false);
                // A pickup that does not spin gets no rotation component at all.
                if (pickup.spin != 0.f) look.AddComponent<AnimRotation>().speed = pickup.spin;
                root.AddComponent<Element>().amountReceived = pickup.amountReceived;
                return root;
            }};
}

// The burst in the element's colour, running towards white.
engine::Prefab ApplyParticles(const std::string& preset, const glm::vec4& color) {
    // Overrides the start colours of the preset, so elements can share one preset and still burst
    // in their own colour.
    return {preset, [preset, color]() -> GameObject& {
                GameObject& root = engine::Looks::Current().particles().Build(preset);
                for (engine::ParticleSystem* system :
                     root.GetComponentsInChildren<engine::ParticleSystem>(true)) {
                    system->startColor = color;
                    // Takes 0.4 of the colour plus 0.6 of white: (1, 0.2, 0, 1) gives (1, 0.68,
                    // 0.6, 1). Alpha is mixed as well, so 0.5 becomes 0.8.
                    system->startColorMax = glm::mix(color, glm::vec4(1.f), 0.6f);
                }
                return root;
            }};
}

// Builds one element's runtime setup from its checked entry. The layer preset comes first, because
// the pickup's material is a copy of the preset's character material.
std::shared_ptr<ElementSetup> MakeSetup(const ElementEntry& entry, const engine::Looks& looks) {
    const std::string name = ElementsFactory::ElementName(entry.element);
    const PresetEntry& p = entry.characterPreset;
    auto preset = std::make_shared<CharLayerPreset>();
    // A name left out of the file is empty, and the reference then stays unset so the slot objects
    // keep the material they were built with.
    if (!p.slotsMaterial.empty()) preset->slotsMaterialRef = looks.materials().Get(p.slotsMaterial);
    preset->characterMaterialRef = looks.materials().Get(p.characterMaterial);
    preset->layerType = p.layerType;
    preset->moveState = p.moveState;
    preset->amountCurve = p.amountCurve;
    preset->slotsRange = p.slotsRange;
    preset->materialRange = p.materialRange;
    preset->vfxRange = p.vfxRange;
    for (std::size_t j = 0; j < p.slots.size(); ++j) {
        CharLayerSlot::Template slot;
        // Names carry the element and both indices: for Fire, the first object of the second slot
        // is FireSlot1_0 and its first effect FireSlot1_Vfx0.
        const std::string slotName = name + "Slot" + std::to_string(j);
        for (std::size_t k = 0; k < p.slots[j].layerObjects.size(); ++k)
            slot.layerObjects.push_back(
                SlotObject(slotName + "_" + std::to_string(k), p.slots[j].layerObjects[k]));
        for (std::size_t k = 0; k < p.slots[j].vfxs.size(); ++k)
            slot.vfxs.push_back(SlotVfx(slotName + "_Vfx" + std::to_string(k), p.slots[j].vfxs[k]));
        preset->slots.push_back(std::move(slot));
    }

    auto setup = std::make_shared<ElementSetup>();
    setup->element = entry.element;
    setup->hudColor = entry.hudColor;
    // Dereferences the character material, which is why the reader must have confirmed its name.
    setup->elementTemplate =
        Pickup("Element_" + name, entry.pickup,
               PickupMaterial("Pickup" + name, *preset->characterMaterialRef, p.layerType));
    setup->applyParticles = ApplyParticles(entry.applyParticles, entry.hudColor);
    // Icons are drawn into the running engine's atlas; a tool without one goes without.
    if (engine::Engine::HasCurrent()) setup->elementHudIcon = GeneratedIcons::Element(entry.element);
    // Moved only now: the pickup above still needed the preset, and the local pointer is empty
    // after this.
    setup->characterPreset = std::move(preset);
    return setup;
}

}  // namespace

// Takes the exact spelling only, and leaves `element` unchanged when it returns false.
bool ElementsFactory::ParseElement(std::string_view name, EElement& element) {
    for (const auto& [kind, text] : kElementNames)
        if (name == text) {
            element = kind;
            return true;
        }
    return false;
}

// The reverse of ParseElement. A value missing from the table gives "None", so the result is never
// null and can go straight into a string.
const char* ElementsFactory::ElementName(EElement element) {
    for (const auto& [kind, text] : kElementNames)
        if (kind == element) return text;
    return "None";
}

bool ElementsFactory::Load(const fs::path& file, const engine::Looks& looks, ElementsDataSetup& out,
                           std::string& error) {
    // The limit applies to numbers in the whole file, on top of the narrower ranges that some
    // fields set.
    JsonReader r(file.string(), kLargestNumber);
    const auto json = r.Open(file);
    CatalogueFile read;
    // The file must have opened before it is read, as `json` is dereferenced here. Either failure
    // leaves its message in the reader.
    if (!json || !ElementCatalogueReader(looks).Read(r, *json, read)) {
        error = r.error();
        return false;
    }
    // Cleared only once the file has passed, so a failed load keeps the previous setups and a
    // repeated one replaces them instead of adding to them.
    out.characterElementsSetup.clear();
    for (const ElementEntry& entry : read.elements)
        out.characterElementsSetup.push_back(MakeSetup(entry, looks));
    return true;
}

std::shared_ptr<const ElementsDataSetup> ElementsFactory::LoadCatalogue(const fs::path& contentDir,
                                                                        const engine::Looks& looks,
                                                                        std::vector<std::string>& errors) {
    // The result is never null. After a failure it is an empty catalogue with one more line in
    // `errors`, so callers must look there to tell the two apart.
    auto data = std::make_shared<ElementsDataSetup>();
    std::string error;
    if (!Load(contentDir / kFile, looks, *data, error)) errors.push_back(error);
    return data;
}

// Runs the full load against looks of its own and throws the setups away, so it covers what Load
// covers, names of materials and particles included.
bool ElementsFactory::Validate(const fs::path& contentDir, std::vector<std::string>& errors) {
    engine::Looks looks;
    // Filled but not passed on. When the looks fail, the result is false with nothing added to
    // `errors`, so the caller must heed the return value and not just the list.
    std::vector<std::string> lookErrors;
    // A broken looks file is reported by the looks' own check.
    if (!looks.Load(contentDir, lookErrors)) return false;
    ElementsDataSetup setup;
    std::string error;
    if (Load(contentDir / kFile, looks, setup, error)) return true;
    errors.push_back(error);
    return false;
}
