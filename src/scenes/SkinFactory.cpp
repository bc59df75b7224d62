/*
 * Turns the skin JSON files into factories that assemble character bodies in the scene. Control
 * runs from the catalogue to one file at a time: a reader checks the file field by field into
 * plain records, those become a template of merged meshes with a rescaled rig, and a closure over
 * that template builds a fresh object tree on each call. Checks belong to the loading stage,
 * because building looks bones up by name and takes for granted that they exist. A problem in one
 * skin file is collected and the loop goes on, whereas a broken rig, catalogue or catalogue entry
 * ends the load.
 */
#include "scenes/SkinFactory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/anim/AnimContent.h"
#include "platform/content/AssetName.h"
#include "platform/content/FieldTable.h"
#include "platform/content/JsonReader.h"
#include "platform/content/Looks.h"
#include "platform/content/MaterialLooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "scenes/CharacterFactory.h"
#include "visuals/BlobShadow.h"
#include "visuals/CharLayerSlot.h"
#include "visuals/CharLayersController.h"
#include "visuals/CopyPose.h"
#include "visuals/HeroController.h"
#include "visuals/SkinManager.h"

namespace {

constexpr float kShadowRadius = 0.5f;
constexpr float kShadowLift = 0.03f;  // clear of the road, so the two never flicker through each other

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Read in both directions, by ParseSkin and by SkinName. A new kind needs a row here, and the
// "unknown skin" message further down spells the same names out by hand.
constexpr std::array<std::pair<ESkin, const char*>, 6> kSkinNames{{{ESkin::Hero, "Hero"},
                                                                   {ESkin::Shark, "Shark"},
                                                                   {ESkin::Brute, "Brute"},
                                                                   {ESkin::Pig, "Pig"},
                                                                   {ESkin::IronHand, "IronHand"},
                                                                   {ESkin::Clown, "Clown"}}};

// A new shape needs a row in the name table, a case in Primitive and, if its mesh is not
// unit-sized, its own branch in Placement.
enum class Shape { Box, Sphere, Capsule, Cylinder, Cone };
constexpr std::array<std::pair<Shape, const char*>, 5> kShapeNames{{{Shape::Box, "box"},
                                                                    {Shape::Sphere, "sphere"},
                                                                    {Shape::Capsule, "capsule"},
                                                                    {Shape::Cylinder, "cylinder"},
                                                                    {Shape::Cone, "cone"}}};

struct Part {
    std::string bone;
    // Has no key of its own in the file: ReadParts sets it when the part's colour is written as
    // the body's hair colour name.
    bool hair = false;  // drawn apart, so it can dissolve as element layers grow over the body
    Shape shape = Shape::Box;
    // Full extents along the bone's axes, not half extents, since the unit meshes are scaled by it
    // directly.
    glm::vec3 size{0.1f};
    glm::vec3 at{0.f};
    glm::vec3 rotation{0.f};  // Euler degrees
    glm::vec4 color{1.f};
    bool mirror = false;  // the same part again on the other side
};

// Multipliers on the rig's bone offsets, so one skeleton serves bodies of many builds.
struct Proportions {
    float legs = 1.f;       // thigh to foot, with the hips raised or lowered to keep the feet down
    float torso = 1.f;      // hips to neck
    float neck = 1.f;       // neck to head
    float arms = 1.f;       // shoulder to hand
    float shoulders = 1.f;  // chest to shoulder, sideways
    float hipWidth = 1.f;   // hips to thigh, sideways
};

using Palette = std::map<std::string, glm::vec4>;

// An attachment point for element layers: slot i of each layer's preset is copied onto point i.
struct LayerSlot {
    std::string bone;
    glm::vec3 at{0.f};
};

// The palette has to be filled before the hair colour and the parts are read, because both look
// names up in it.
struct Body {
    std::string name;
    bool rotationOnly = true;
    Proportions proportions;
    Palette palette;    // colour names the parts may use
    std::string hairs;  // the palette colour of the hair parts; empty: no hair
    // Handed on to the hero controller. The lower end must stay below the upper one.
    glm::vec2 hairsRange{0.5f, 1.f};
    std::vector<Part> parts;
    std::vector<LayerSlot> layerSlots;
};

// A body has a handful of places for element pieces.
constexpr std::size_t kMaxLayerSlots = 16;

// A skin file: its kind and its body.
struct SkinFile {
    ESkin kind = ESkin::Hero;
    Body body;
};

// The catalogue: skin file names in catalogue order.
struct Catalogue {
    // Points into JSON that the catalogue does not own, so the parsed document must stay alive
    // while the list is walked.
    const nlohmann::ordered_json* skins = nullptr;
};

using engine::JsonReader;
using engine::Key;
// Short names for the two helpers that build the path shown in error messages, one for an object
// key and one for an array index.
constexpr auto Field = &JsonReader::Field;
constexpr auto Item = &JsonReader::Item;

// A body is a few metres across, so a number past this in a skin file is a slip, not a size.
constexpr double kLargestNumber = 1.0e6;

bool HexColor(const std::string& text, glm::vec4& out) { return engine::MaterialLooks::ParseHex(text, out); }

// Each entry is reported under its own key, so a bad colour can be found by name. A failure leaves
// the earlier entries in place, which does no harm because the caller drops the whole body.
bool ReadPalette(JsonReader& r, const Json& v, const std::string& path, Palette& palette) {
    if (!v.is_object()) return r.Fail(path, "expected an object of colour names, not " + JsonReader::Kind(v));
    for (const auto& [key, value] : v.items()) {
        std::string text;
        if (!r.Text(value, Field(path, key), text)) return false;
        glm::vec4 color;
        if (!HexColor(text, color))
            return r.Fail(Field(path, key),
                          "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", not \"" + text + "\"");
        palette[key] = color;
    }
    return true;
}

// "LeftHand" <-> "RightHand"; empty for a bone without a side.
std::string Mirrored(const std::string& bone) {
    // A position of 0 from rfind means the name starts with the word. "LeftHand" loses its first 4
    // letters and becomes "RightHand"; "Head" matches neither test and gives an empty string.
    if (bone.rfind("Left", 0) == 0) return "Right" + bone.substr(4);
    if (bone.rfind("Right", 0) == 0) return "Left" + bone.substr(5);
    return {};
}

template <class R>
using Fields = engine::FieldTable<R>;

// One skin file's reading, against the rig the bodies are fixed to.
class SkinReader {
public:
    // Both arguments are kept by reference and must outlive the reader. Errors land in the
    // caller's JsonReader, where LoadSkin picks them up.
    SkinReader(JsonReader& r, const engine::Rig& rig) : r(r), _rig(rig) {}

    bool Read(const Json& root, SkinFile& out) { return _file.Read(r, root, "", out); }

private:
    bool ReadParts(const Json& v, const std::string& at, Body& body) {
        // A body without parts is refused here, so a template ends up with at least one mesh.
        if (!v.is_array() || v.empty()) return r.Fail(at, "expected a non-empty array of parts");
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::string partAt = Item(at, i);
            Part part;
            // The colour rule is handed only the colour to fill, not the body, so the palette has
            // to reach it through this member before the part is read.
            _palette = &body.palette;
            if (!_part.Read(r, v[i], partAt, part)) return false;
            // Hair is told by the name as written, not by the resolved colour. With hairs set to
            // "brown", a part coloured "brown" is hair, while one giving the same shade as a hex
            // code is not.
            if (const Json* color = JsonReader::Find(v[i], "color"); color && color->is_string())
                part.hair = !body.hairs.empty() && color->get_ref<const std::string&>() == body.hairs;
            body.parts.push_back(part);
            // Runs after the hair flag is set, so the twin copies it too. The part passed in is
            // the local one, so growing the vector does not disturb it.
            if (part.mirror && !AddMirror(part, partAt, body.parts)) return false;
        }
        return true;
    }

    // The same part on the other side: bones named Left/Right swap, the rest reflect across x = 0.
    bool AddMirror(const Part& part, const std::string& at, std::vector<Part>& parts) {
        Part other = part;
        const std::string twin = Mirrored(part.bone);
        if (!twin.empty()) {
            // The part's own bone was checked when it was read, but a rig may have one side
            // without the other, and BuildBody would later fail to find the missing bone.
            if (_rig.IndexOf(twin) < 0)
                return r.Fail(Field(at, "mirror"), "the rig has no bone '" + twin + "'");
            // Only the bone changes sides by name; the offset and angles below are reflected in
            // either case. A part on a sided bone may therefore sit at x = 0, as its twin lands on
            // another bone.
            other.bone = twin;
        } else if (part.at.x == 0.f) {
            return r.Fail(Field(at, "mirror"),
                          "a part on the middle of '" + part.bone + "' has nothing to mirror");
        }
        // A reflection across x = 0 keeps turns about x and reverses those about y and z. A part
        // at (0.2, 1, 0) turned (10, 20, 30) gets a twin at (-0.2, 1, 0) turned (10, -20, -30).
        // The size stays, since every shape is symmetric.
        other.at.x = -part.at.x;
        other.rotation.y = -part.rotation.y;
        other.rotation.z = -part.rotation.z;
        parts.push_back(other);
        return true;
    }

    JsonReader& r;
    const engine::Rig& _rig;
    // Set anew for each part by ReadParts, and null until then, so the part rules cannot be run on
    // their own.
    const Palette* _palette = nullptr;  // of the body whose parts are being read

    // Several rules in these tables capture this, so a reader must be used where it was made: the
    // rules in a copy would still point at the first one.
    const Fields<Part> _part{
        Key("bone", &Part::bone)
            .Then([this](JsonReader&, const std::string& at, const std::string& bone, const Part&) {
                return _rig.IndexOf(bone) >= 0 || r.Fail(at, "the rig has no bone '" + bone + "'");
            }),
        Key("shape", &Part::shape).With([](JsonReader& r, const Json& v, const std::string& at, Shape& out) {
            std::string shape;
            if (!r.Text(v, at, shape)) return false;
            // The match is exact, upper and lower case included: "box" is known, "Box" is not.
            auto known = std::find_if(kShapeNames.begin(), kShapeNames.end(),
                                      [&](const auto& s) { return shape == s.second; });
            if (known == kShapeNames.end())
                return r.Fail(at, "unknown shape '" + shape + "' (box, sphere, capsule, cylinder or cone)");
            out = known->first;
            return true;
        }),
        Key("size", &Part::size).Above(0, "must be greater than 0"),
        Key("at", &Part::at).Optional(),
        Key("rotation", &Part::rotation).Optional(),
        Key("color", &Part::color)
            .With([this](JsonReader&, const Json& v, const std::string& at, glm::vec4& out) {
                std::string color;
                if (!r.Text(v, at, color)) return false;
                // Palette names are tried first, so a name wins over a hex code spelled the same
                // way. Text that is not in the palette must then parse as a colour.
                if (auto named = _palette->find(color); named != _palette->end()) {
                    out = named->second;
                    return true;
                }
                return HexColor(color, out) ||
                       r.Fail(at, "'" + color + "' is neither a palette name nor a colour \"#RRGGBB\"");
            }),
        Key("mirror", &Part::mirror).Optional(),
    };
    // Multipliers on the rig's offsets: more than nothing, and at most four times the rig's own.
    const Fields<Proportions> _proportions{
        Key("legs", &Proportions::legs)
            .Optional()
            .Above(0, "must be greater than 0")
            .AtMost(4, "must be at most 4"),
        Key("torso", &Proportions::torso)
            .Optional()
            .Above(0, "must be greater than 0")
            .AtMost(4, "must be at most 4"),
        Key("neck", &Proportions::neck)
            .Optional()
            .Above(0, "must be greater than 0")
            .AtMost(4, "must be at most 4"),
        Key("arms", &Proportions::arms)
            .Optional()
            .Above(0, "must be greater than 0")
            .AtMost(4, "must be at most 4"),
        Key("shoulders", &Proportions::shoulders)
            .Optional()
            .Above(0, "must be greater than 0")
            .AtMost(4, "must be at most 4"),
        Key("hipWidth", &Proportions::hipWidth)
            .Optional()
            .Above(0, "must be greater than 0")
            .AtMost(4, "must be at most 4"),
    };
    const Fields<LayerSlot> _slot{
        Key("bone", &LayerSlot::bone)
            .Then([this](JsonReader&, const std::string& at, const std::string& bone, const LayerSlot&) {
                // BuildBody attaches an object to this bone for each slot, so an unknown name has
                // to be stopped while the file and field can still be named.
                return _rig.IndexOf(bone) >= 0 || r.Fail(at, "the rig has no bone '" + bone + "'");
            }),
        Key("at", &LayerSlot::at).Optional(),
    };
    // Members are initialised in the order they are declared, and this table uses _proportions
    // just as _file uses this one. Keep each table below those it is built from.
    const Fields<Body> _body{
        Key("name", &Body::name),
        Key("rotationOnly", &Body::rotationOnly).Optional(),
        Key("proportions", &Body::proportions).Optional().With(engine::Through(_proportions)),
        Key("palette", &Body::palette).Optional().With(ReadPalette),
        Key("hairs", &Body::hairs)
            .Optional()
            .Then([](JsonReader& r, const std::string& at, const std::string& name, const Body& body) {
                return body.palette.count(name) > 0 || r.Fail(at, "the palette has no colour '" + name + "'");
            }),
        Key("hairsRange", &Body::hairsRange)
            .Optional()
            .Within(0, 1, "must be from 0 to 1")
            .Then([](JsonReader& r, const std::string& at, const glm::vec2& range, const Body&) {
                // The dissolve divides by the range's width.
                return range.x < range.y || r.Fail(at, "a range runs from a smaller to a larger number");
            }),
        Key("layerSlots", &Body::layerSlots)
            .Optional()
            .With([this](JsonReader& r, const Json& v, const std::string& at, std::vector<LayerSlot>& out) {
                // The kind is checked before the count, because size() also answers for values
                // that are not arrays, giving 1 for a string.
                if (!r.Array(v, at)) return false;
                if (v.size() > kMaxLayerSlots)
                    return r.Fail(at, "at most " + std::to_string(kMaxLayerSlots) + " layer slots");
                return engine::EachThrough(_slot)(r, v, at, out);
            }),
        Key("parts", &Body::parts)
            .WithRecord([this](JsonReader&, const Json& v, const std::string& at, Body& body) {
                // Needs the whole body rather than just its list of parts, since colours and hair
                // are settled by the palette and hair name read earlier.
                return ReadParts(v, at, body);
            }),
    };
    // The outermost table: it takes the skin's kind and passes the object under "skinManager" to
    // the body's table.
    const Fields<SkinFile> _file{
        Key("skin", &SkinFile::kind)
            .With([](JsonReader& r, const Json& v, const std::string& at, ESkin& out) {
                std::string name;
                if (!r.Text(v, at, name)) return false;
                return SkinFactory::ParseSkin(name, out) ||
                       r.Fail(at, "unknown skin '" + name + "' (Hero, Shark, Brute, Pig, IronHand or Clown)");
            }),
        Key("skinManager", &SkinFile::body).With(engine::Through(_body)),
    };
};

// Built on first use and kept. It does not check that "skins" is an array; Load does that itself.
const Fields<Catalogue>& CatalogueTable() {
    static const Fields<Catalogue> table{Key("skins", &Catalogue::skins)};
    return table;
}

glm::vec3 Offset(const engine::Rig& rig, const char* bone) {
    // A bone the rig lacks counts as a zero offset, so a leg measured from missing bones merely
    // comes out shorter.
    const int index = rig.IndexOf(bone);
    return index >= 0 ? rig.bones()[static_cast<std::size_t>(index)].position : glm::vec3(0.f);
}

// The body's own copy of the rig: same bones, offsets stretched by its proportions.
engine::Rig Proportioned(const engine::Rig& rig, const Proportions& p) {
    // The left leg stands for both. Only the knee and foot offsets are summed, as these are the
    // ones the legs factor stretches.
    const float legLength = std::fabs(Offset(rig, "LeftLowerLeg").y) + std::fabs(Offset(rig, "LeftFoot").y);
    engine::Rig out;
    for (const engine::RigBone& bone : rig.bones()) {
        glm::vec3 position = bone.position;
        const std::string& n = bone.name;
        const auto is = [&](std::string_view suffix) {
            return n == "Left" + std::string(suffix) || n == "Right" + std::string(suffix);
        };
        if (n == "Hips") {
            // Lifts the hips by exactly what the legs gain. With a leg of 0.8 and a factor of 1.5,
            // the leg grows to 1.2 and the hips rise by 0.4; a factor of 0.5 lowers them by 0.4.
            position.y += (p.legs - 1.f) * legLength;
        } else if (n == "Spine" || n == "Chest" || n == "Neck") {
            position *= p.torso;
        } else if (n == "Head") {
            position *= p.neck;
        } else if (is("UpperArm")) {
            // The arm's root moves sideways with the shoulders but up and down with the torso, so
            // a longer trunk carries the arms up with it. Its depth stays the rig's.
            position.x *= p.shoulders;
            position.y *= p.torso;
        } else if (is("LowerArm") || is("Hand")) {
            position *= p.arms;
        } else if (is("UpperLeg")) {
            position.x *= p.hipWidth;
        } else if (is("LowerLeg") || is("Foot")) {
            position *= p.legs;
        }
        // Bones are copied in the rig's own order and linked by the parent's name; a bone with no
        // parent passes an empty one. Names stay the same, so bone checks made against the source
        // rig hold for the copy.
        const std::string parent =
            bone.parent >= 0 ? rig.bones()[static_cast<std::size_t>(bone.parent)].name : "";
        out.AddBone(bone.name, parent, position, bone.rotation);
    }
    return out;
}

// Unit-sized, so the part's size scales it; a capsule is made at its size to keep its caps round.
std::shared_ptr<engine::Mesh> Primitive(const Part& part) {
    switch (part.shape) {
        case Shape::Box:
            return engine::Mesh::Box(glm::vec3(1.f));
        case Shape::Sphere:
            return engine::Mesh::Sphere(0.5f, 14, 10);
        case Shape::Capsule: {
            // The height is never less than the width, as the two caps alone take up that much. A
            // size of (0.2, 0.1, 0.3) gives a radius of 0.15 and a height of 0.3, which is a ball.
            const float width = std::max(part.size.x, part.size.z);
            return engine::Mesh::Capsule(width * 0.5f, std::max(part.size.y, width), 12, 4);
        }
        case Shape::Cylinder:
            return engine::Mesh::Cylinder(0.5f, 1.f, 14);
        case Shape::Cone:
            return engine::Mesh::Cone(0.5f, 1.f, 14);
    }
    return engine::Mesh::Box(glm::vec3(1.f));
}

glm::mat4 Placement(const Part& part) {
    // Read from right to left, the part is scaled in its own axes, then turned, then moved.
    // Another order would shear turned parts or scale their offsets.
    glm::mat4 m =
        glm::translate(glm::mat4(1.f), part.at) * glm::mat4_cast(engine::Rotation::Euler(part.rotation));
    if (part.shape == Shape::Capsule) {
        // A capsule keeps round caps: its width sets the radius and its height the length.
        const float width = std::max(part.size.x, part.size.z);
        // The mesh already has its full height, so y stays at 1 and only the narrower side is
        // squeezed. A size of (0.2, 0.6, 0.3) scales by (0.67, 1, 1). Sizes must be above 0, which
        // keeps the division sound.
        return m * glm::scale(glm::mat4(1.f), glm::vec3(part.size.x / width, 1.f, part.size.z / width));
    }
    return m * glm::scale(glm::mat4(1.f), part.size);
}

// What one body template shares between all its copies.
struct BodyTemplate {
    Body body;
    engine::Rig rig;
    // Keyed by bone name, with all of a bone's parts other than hair merged into one mesh, so a
    // bone costs one renderer however many parts it has.
    std::map<std::string, std::shared_ptr<engine::Mesh>> meshes;  // per bone
    // Holds one entry at most, since LoadSkin turns away hair spread over several bones before the
    // template is made.
    std::map<std::string, std::shared_ptr<engine::Mesh>> hairMeshes;
    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::Mesh> shadow;
};

// A disc in the ground plane, dark in the middle and clear at the rim, so it reads as a shadow
// without a hard edge. The look's colour tints it; the vertices carry only the fade.
std::shared_ptr<engine::Mesh> ShadowDisc(float radius) {
    constexpr int kSegments = 20;
    constexpr float kInner = 0.55f;  // share of the radius at full darkness
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "BodyShadow";
    mesh->positions.push_back(glm::vec3(0.f));
    mesh->colors.push_back(glm::vec4(1.f));
    // Vertex 0 is the centre, 1 to 20 the inner ring and 21 to 40 the rim. For a radius of 0.5 the
    // disc is fully dark out to 0.275, then fades to nothing at 0.5.
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < kSegments; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kSegments;
            const float r = radius * (ring == 0 ? kInner : 1.f);
            mesh->positions.push_back(glm::vec3(std::cos(a) * r, 0.f, std::sin(a) * r));
            mesh->colors.push_back(glm::vec4(1.f, 1.f, 1.f, ring == 0 ? 1.f : 0.f));
        }
    // The remainder closes the ring: the last segment asks for index 20 and gets vertex 1 again,
    // or 21 on the rim.
    const auto inner = [](int i) { return static_cast<std::uint32_t>(1 + i % kSegments); };
    const auto outer = [](int i) { return static_cast<std::uint32_t>(1 + kSegments + i % kSegments); };
    // Wound to face up.
    for (int i = 0; i < kSegments; ++i) {
        mesh->indices.insert(mesh->indices.end(), {0u, inner(i + 1), inner(i)});
        mesh->indices.insert(mesh->indices.end(), {inner(i), inner(i + 1), outer(i + 1)});
        mesh->indices.insert(mesh->indices.end(), {inner(i), outer(i + 1), outer(i)});
    }
    mesh->normals.assign(mesh->positions.size(), glm::vec3(0.f, 1.f, 0.f));
    // Every vertex has the same texture coordinate, so a texture could not vary across the disc
    // and the fade comes from vertex alpha alone.
    mesh->uvs.assign(mesh->positions.size(), glm::vec2(0.5f));
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<BodyTemplate> MakeTemplate(Body body, const engine::Rig& rig) {
    auto t = std::make_shared<BodyTemplate>();
    t->rig = Proportioned(rig, body.proportions);
    for (const Part& part : body.parts) {
        // Looking up a new bone inserts an empty pointer, which the test below fills. Later parts
        // on that bone find the mesh and add to it.
        auto& mesh = (part.hair ? t->hairMeshes : t->meshes)[part.bone];
        if (!mesh) {
            mesh = std::make_shared<engine::Mesh>();
            mesh->name = body.name + "_" + part.bone + (part.hair ? "_Hairs" : "");
        }
        // Position, turn, size and colour are baked into the vertices, which is why one white
        // material can serve the whole body.
        mesh->Append(*Primitive(part), Placement(part), part.color);
    }
    // Bounds are worked out once, after the last part has been added; earlier they would cover
    // only some of the geometry.
    for (auto& [bone, mesh] : t->meshes) mesh->RecalculateBounds();
    for (auto& [bone, mesh] : t->hairMeshes) mesh->RecalculateBounds();
    t->material = std::make_shared<engine::Material>(engine::Shader::Body);
    t->material->name = body.name;
    t->material->SetColor(glm::vec4(1.f));  // the parts carry their colours in the vertices
    t->shadow = ShadowDisc(kShadowRadius);
    // Must come last: everything above still reads the body's name and parts.
    t->body = std::move(body);
    return t;
}

engine::GameObject& BuildBody(const BodyTemplate& t) {
    engine::GameObject& root = engine::GameObject::Create(t.body.name);
    engine::GameObject* rigRoot = t.rig.Build(&root.transform());
    std::map<std::string, engine::Transform*> bones;
    std::vector<engine::Transform*> stack{&rigRoot->transform()};
    // Walks the new tree depth first to index its bones by name. It has to run before hair, slots
    // and shadow are attached, so that the index holds rig nodes only.
    while (!stack.empty()) {
        engine::Transform* node = stack.back();
        stack.pop_back();
        bones.emplace(node->gameObject().name(), node);
        for (engine::Transform* child : node->children()) stack.push_back(child);
    }
    auto& layers = root.AddComponent<CharLayersController>();
    for (const auto& [bone, mesh] : t.meshes) {
        // at() throws on an unknown name. The reader has already checked each part and slot bone
        // against the rig, and that is what lets this function do without error handling.
        engine::GameObject& go = bones.at(bone)->gameObject();
        go.AddComponent<engine::MeshFilter>().mesh = mesh;
        auto& renderer = go.AddComponent<engine::MeshRenderer>();
        // Mesh and material belong to the template and are shared by every copy of the body, so
        // changing either through one copy would show on all of them.
        renderer.SetSharedMaterial(t.material);
        layers.materialSetups.push_back({engine::Ref<engine::Renderer>(&renderer), {0}});
    }
    auto& hero = root.AddComponent<HeroController>();
    hero.charLayersController.Reset(&layers);
    hero.hairsRange = t.body.hairsRange;
    // The hair is one mesh, so one material dissolves it: a body keeps its hair on one bone.
    if (!t.hairMeshes.empty()) {
        // Hair gets a child object of its own because its bone may already carry a body mesh. Its
        // renderer goes to the hero controller and is left out of the layer controller's list.
        const auto& [bone, mesh] = *t.hairMeshes.begin();
        engine::GameObject& hairs = engine::GameObject::Create("Hairs");
        hairs.transform().SetParent(bones.at(bone), false);
        hairs.AddComponent<engine::MeshFilter>().mesh = mesh;
        auto& renderer = hairs.AddComponent<engine::MeshRenderer>();
        renderer.SetSharedMaterial(t.material);
        hero.hairs.Reset(&renderer);
    }

    // Two groups of the same points: the first layer's pieces and the second's.
    for (int group = 1; group <= 2; ++group) {
        // Both groups are filled in the file's order, so index i means the same point in each. The
        // first point gives "LayerSlot01_0" and "LayerSlot02_0", both at the same place on the
        // same bone.
        auto& slots = group == 1 ? layers.slotL01 : layers.slotL02;
        for (std::size_t i = 0; i < t.body.layerSlots.size(); ++i) {
            const LayerSlot& point = t.body.layerSlots[i];
            engine::GameObject& go =
                engine::GameObject::Create("LayerSlot0" + std::to_string(group) + "_" + std::to_string(i));
            go.transform().SetParent(bones.at(point.bone), false);
            go.transform().SetLocalPosition(point.at);
            slots.emplace_back(&go.AddComponent<CharLayerSlot>());
        }
    }
    layers.particlesSpaceRoot.Reset(&root.transform());
    layers.materialRef = t.material;
    // The looks are fetched on each build, not kept in the template, so a body takes whatever set
    // is current when it is made.
    const engine::MaterialLooks& looks = engine::Looks::Current().materials();
    layers.lightMat = looks.Get(SkinFactory::kLightLook);
    layers.litMat = looks.Get(SkinFactory::kLitLook);
    layers.lightLightMat = looks.Get(SkinFactory::kLightLightLook);
    layers.litLightMat = looks.Get(SkinFactory::kLitLightLook);
    layers.litLitMat = looks.Get(SkinFactory::kLitLitLook);

    // Under the rig's root, so that it stays on the ground below a flier.
    engine::GameObject& shadow = engine::GameObject::Create("Shadow");
    shadow.transform().SetParent(&rigRoot->transform(), false);
    shadow.transform().SetLocalPosition({0.f, kShadowLift, 0.f});
    shadow.AddComponent<engine::MeshFilter>().mesh = t.shadow;
    auto& disc = shadow.AddComponent<engine::MeshRenderer>();
    disc.SetSharedMaterial(looks.Get(SkinFactory::kShadowLook));
    auto& caster = shadow.AddComponent<BlobShadow>();
    // The shadow looks for ground on this one layer only, so other colliders under the body do not
    // catch it.
    caster.groundMask = engine::Physics::LayerBit(CharacterFactory::kGroundLayer);
    caster.disc.Reset(&disc);
    caster.feet.Reset(&rigRoot->transform());
    // Relies on the rig having a bone called "Hips", which LoadSkin makes sure of before it hands
    // out a factory.
    caster.sizeFrom.Reset(bones.at("Hips"));
    caster.lift = kShadowLift;

    auto& pose = root.AddComponent<CopyPose>();
    pose.copyTo.Reset(&rigRoot->transform());
    // The first bone in the list is taken as the root, so the rig must not be empty; LoadSkin
    // checks that too.
    pose.rootName = t.rig.bones().front().name;
    pose.hipsName = "Hips";
    pose.rotationOnly = t.body.rotationOnly;
    auto& manager = root.AddComponent<SkinManager>();
    manager.copyPose.Reset(&pose);
    manager.heroController.Reset(&hero);
    return root;
}

}  // namespace

// Matches the exact spelling, case included. The output is left untouched when the name is
// unknown.
bool SkinFactory::ParseSkin(std::string_view name, ESkin& skin) {
    for (const auto& [kind, text] : kSkinNames)
        if (name == text) {
            skin = kind;
            return true;
        }
    return false;
}

// Returns a string literal, so the pointer stays valid and nobody frees it. A value missing from
// the table gives "?" rather than null.
const char* SkinFactory::SkinName(ESkin skin) {
    for (const auto& [kind, text] : kSkinNames)
        if (kind == skin) return text;
    return "?";
}

bool SkinFactory::LoadSkin(const fs::path& file, const engine::Rig& rig, std::shared_ptr<SkinSetup>& setup,
                           std::string& error) {
    JsonReader r(file.string(), kLargestNumber);
    const auto json = r.Open(file);
    SkinFile skin;
    SkinReader reader(r, rig);
    // The first test guards the second, so a file that did not open is never dereferenced. Both
    // steps report into the same reader, so one error text covers either.
    if (!json || !reader.Read(*json, skin)) {
        error = r.error();
        return false;
    }
    // Refuses hair on more than one bone, since BuildBody would show only the first such mesh.
    // Mirrored parts are in the list as well: a mirrored hair part on "LeftHand" also sits on
    // "RightHand" and is turned away.
    const Part* firstHair = nullptr;
    for (const Part& part : skin.body.parts) {
        if (!part.hair) continue;
        if (!firstHair) firstHair = &part;
        if (part.bone != firstHair->bone) {
            error = file.string() + ": skinManager.hairs: the hair parts sit on '" + firstHair->bone +
                    "' and '" + part.bone + "'; hair dissolves as one mesh on one bone";
            return false;
        }
    }
    // BuildBody looks up "Hips" and takes the first bone without checking, so a rig that cannot
    // serve is stopped here.
    if (rig.empty() || rig.IndexOf("Hips") < 0) {
        error = file.string() + ": the rig has no Hips bone for the body to follow";
        return false;
    }

    // The parsed body is moved away at this point, so its name is read from the template below.
    // The setup is replaced only now, so a failed load leaves the caller's pointer as it was.
    auto shared = MakeTemplate(std::move(skin.body), rig);
    setup = std::make_shared<SkinSetup>();
    setup->skin = skin.kind;
    setup->skinManager.name = shared->body.name;
    // The closure shares ownership of the template, keeping meshes, material and rig alive for as
    // long as the factory exists. Each call builds a separate tree from them.
    setup->skinManager.build = [shared]() -> engine::GameObject& { return BuildBody(*shared); };
    return true;
}

bool SkinFactory::Load(const fs::path& skinsDir, const engine::Rig& rig, SkinsDataSetup& out,
                       std::vector<std::string>& errors) {
    const fs::path catalogue = skinsDir / CatalogueFile;
    JsonReader r(catalogue.string(), kLargestNumber);
    const auto json = r.Open(catalogue);
    Catalogue listed;
    if (json && CatalogueTable().Read(r, *json, "", listed) && !listed.skins->is_array())
        r.Fail("skins", "expected an array of skin file names, not " + JsonReader::Kind(*listed.skins));
    // One test for three failures: a file that did not open, a missing "skins" key, and a value
    // that is not an array. Past it the list pointer is set.
    if (!r.ok()) {
        errors.push_back(r.error());
        return false;
    }
    const Json* list = listed.skins;

    bool ok = true;
    std::map<ESkin, std::string> seen;
    for (std::size_t i = 0; i < list->size(); ++i) {
        std::string name;
        // An entry that is not text, or a name that is refused, ends the whole load, unlike a skin
        // file that fails below. Skins added before it stay in the output.
        if (!r.Text((*list)[i], Item("skins", i), name)) {
            errors.push_back(r.error());
            return false;
        }
        // The name becomes a file name: it must not reach outside the skins folder.
        if (const std::string problem = engine::AssetName::Problem(name); !problem.empty()) {
            r.Fail(Item("skins", i), problem);
            errors.push_back(r.error());
            return false;
        }
        const fs::path file = skinsDir / (name + ".json");
        std::shared_ptr<SkinSetup> setup;
        std::string error;
        if (!LoadSkin(file, rig, setup, error)) {
            errors.push_back(error);
            ok = false;
            continue;
        }
        // The kind is known only once the file has loaded, so duplicates are caught here. If two
        // files both say "Pig", the first is kept and the second is reported with the first one's
        // name. A file that failed to load does not claim its kind.
        if (auto [it, fresh] = seen.emplace(setup->Skin(), name); !fresh) {
            errors.push_back(catalogue.string() + ": " + Item("skins", i) + ": skin " +
                             SkinName(setup->Skin()) + " is already given by '" + it->second + "'");
            ok = false;
            continue;
        }
        // Appends without clearing, so the output keeps what it held before. Skins stand in
        // catalogue order, with failed ones simply left out.
        out.skins.push_back(std::move(setup));
    }
    return ok;
}

bool SkinFactory::LoadFromContent(const fs::path& contentDir, SkinsDataSetup& out,
                                  std::vector<std::string>& errors) {
    engine::Rig rig;
    std::string error;
    // Every skin is checked against this rig, so without it the catalogue is not even opened.
    if (!engine::AnimContent::LoadRig(contentDir / "anim" / "rig.json", rig, error)) {
        errors.push_back(error);
        return false;
    }
    return Load(contentDir / "assets" / "skins", rig, out, errors);
}

std::shared_ptr<const SkinsDataSetup> SkinFactory::LoadCatalogue(const fs::path& contentDir) {
    auto data = std::make_shared<SkinsDataSetup>();
    std::vector<std::string> errors;
    // The result is ignored on purpose: errors are logged one by one and the caller gets a
    // catalogue that may be short or empty but is never null.
    LoadFromContent(contentDir, *data, errors);
    for (const std::string& error : errors) engine::Log::Error(error);
    return data;
}

bool SkinFactory::Validate(const fs::path& contentDir, std::vector<std::string>& errors) {
    // Goes through the same loading as the game and then drops the result. Templates are made
    // along the way, but no body is built.
    SkinsDataSetup setup;
    return LoadFromContent(contentDir, setup, errors);
}
