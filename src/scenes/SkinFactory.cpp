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
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/content/JsonReader.h"
#include "visuals/CopyPose.h"
#include "visuals/SkinManager.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr std::array<std::pair<ESkin, const char*>, 6> kSkinNames{{{ESkin::Hero, "Hero"},
                                                                   {ESkin::Shark, "Shark"},
                                                                   {ESkin::Brute, "Brute"},
                                                                   {ESkin::Pig, "Pig"},
                                                                   {ESkin::IronHand, "IronHand"},
                                                                   {ESkin::Clown, "Clown"}}};

enum class Shape { Box, Sphere, Capsule, Cylinder, Cone };
constexpr std::array<std::pair<Shape, const char*>, 5> kShapeNames{{{Shape::Box, "box"},
                                                                    {Shape::Sphere, "sphere"},
                                                                    {Shape::Capsule, "capsule"},
                                                                    {Shape::Cylinder, "cylinder"},
                                                                    {Shape::Cone, "cone"}}};

struct Part {
    std::string bone;
    Shape shape = Shape::Box;
    glm::vec3 size{0.1f};
    glm::vec3 at{0.f};
    glm::vec3 rotation{0.f};  // Euler degrees
    glm::vec4 color{1.f};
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

struct Body {
    std::string name;
    bool rotationOnly = true;
    Proportions proportions;
    std::vector<Part> parts;
};

using engine::JsonReader;
constexpr auto Field = &JsonReader::Field;
constexpr auto Item = &JsonReader::Item;
constexpr auto kRequired = JsonReader::Required;
constexpr auto kOptional = JsonReader::Optional;

// A body is a few metres across, so a number past this in a skin file is a slip, not a size.
constexpr double kLargestNumber = 1.0e6;

bool Positive(JsonReader& r, const Json& v, const std::string& path, float& out) {
    if (!r.Number(v, path, out)) return false;
    if (out <= 0.f) return r.Fail(path, "must be greater than 0");
    return true;
}

bool HexColor(const std::string& text, glm::vec4& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float channels[4] = {0.f, 0.f, 0.f, 1.f};
    for (std::size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        int value = 0;
        for (std::size_t k = i; k < i + 2; ++k) {
            const char ch = text[k];
            int digit;
            if (ch >= '0' && ch <= '9') {
                digit = ch - '0';
            } else if (ch >= 'a' && ch <= 'f') {
                digit = ch - 'a' + 10;
            } else if (ch >= 'A' && ch <= 'F') {
                digit = ch - 'A' + 10;
            } else {
                return false;
            }
            value = value * 16 + digit;
        }
        channels[c] = static_cast<float>(value) / 255.f;
    }
    out = glm::vec4(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

bool ReadProportions(JsonReader& r, const Json& v, const std::string& path, Proportions& p) {
    if (!r.Object(v, path, {"legs", "torso", "neck", "arms", "shoulders", "hipWidth"})) return false;
    const std::pair<const char*, float*> fields[] = {{"legs", &p.legs},           {"torso", &p.torso},
                                                     {"neck", &p.neck},           {"arms", &p.arms},
                                                     {"shoulders", &p.shoulders}, {"hipWidth", &p.hipWidth}};
    for (const auto& [key, out] : fields) {
        const Json* f = JsonReader::Find(v, key);
        if (f && !Positive(r, *f, Field(path, key), *out)) return false;
        if (f && *out > 4.f) return r.Fail(Field(path, key), "must be at most 4");
    }
    return true;
}

bool ReadPalette(JsonReader& r, const Json& v, const std::string& path,
                 std::map<std::string, glm::vec4>& palette) {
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
    if (bone.rfind("Left", 0) == 0) return "Right" + bone.substr(4);
    if (bone.rfind("Right", 0) == 0) return "Left" + bone.substr(5);
    return {};
}

bool ReadPart(JsonReader& r, const Json& v, const std::string& path, const engine::Rig& rig,
              const std::map<std::string, glm::vec4>& palette, std::vector<Part>& parts) {
    if (!r.Object(v, path, {"bone", "shape", "size", "at", "rotation", "color", "mirror"})) return false;
    Part part;
    if (!r.Text(v, path, "bone", part.bone)) return false;
    if (rig.IndexOf(part.bone) < 0)
        return r.Fail(Field(path, "bone"), "the rig has no bone '" + part.bone + "'");

    std::string shape;
    if (!r.Text(v, path, "shape", shape)) return false;
    auto known = std::find_if(kShapeNames.begin(), kShapeNames.end(),
                              [&](const auto& s) { return shape == s.second; });
    if (known == kShapeNames.end())
        return r.Fail(Field(path, "shape"),
                      "unknown shape '" + shape + "' (box, sphere, capsule, cylinder or cone)");
    part.shape = known->first;

    if (!r.Vec3(v, path, "size", part.size)) return false;
    for (int i = 0; i < 3; ++i)
        if (part.size[i] <= 0.f)
            return r.Fail(Item(Field(path, "size"), static_cast<std::size_t>(i)), "must be greater than 0");
    if (!r.Vec3(v, path, "at", part.at, kOptional) || !r.Vec3(v, path, "rotation", part.rotation, kOptional))
        return false;

    std::string color;
    if (!r.Text(v, path, "color", color)) return false;
    if (auto named = palette.find(color); named != palette.end()) {
        part.color = named->second;
    } else if (!HexColor(color, part.color)) {
        return r.Fail(Field(path, "color"),
                      "'" + color + "' is neither a palette name nor a colour \"#RRGGBB\"");
    }

    bool mirror = false;
    if (!r.Bool(v, path, "mirror", mirror, kOptional)) return false;
    parts.push_back(part);
    if (!mirror) return true;

    // The same part on the other side: bones named Left/Right swap, the rest reflect across x = 0.
    Part other = part;
    const std::string twin = Mirrored(part.bone);
    if (!twin.empty()) {
        if (rig.IndexOf(twin) < 0) return r.Fail(Field(path, "mirror"), "the rig has no bone '" + twin + "'");
        other.bone = twin;
    } else if (part.at.x == 0.f) {
        return r.Fail(Field(path, "mirror"),
                      "a part on the middle of '" + part.bone + "' has nothing to mirror");
    }
    other.at.x = -part.at.x;
    other.rotation.y = -part.rotation.y;
    other.rotation.z = -part.rotation.z;
    parts.push_back(other);
    return true;
}

bool ReadBody(JsonReader& r, const Json& v, const std::string& path, const engine::Rig& rig, Body& body) {
    if (!r.Object(v, path, {"name", "rotationOnly", "proportions", "palette", "parts"})) return false;
    if (!r.Text(v, path, "name", body.name) || !r.Bool(v, path, "rotationOnly", body.rotationOnly, kOptional))
        return false;
    const Json* f;
    if ((f = JsonReader::Find(v, "proportions")) &&
        !ReadProportions(r, *f, Field(path, "proportions"), body.proportions))
        return false;
    std::map<std::string, glm::vec4> palette;
    if ((f = JsonReader::Find(v, "palette")) && !ReadPalette(r, *f, Field(path, "palette"), palette))
        return false;
    if (!(f = r.Get(v, path, "parts", kRequired))) return false;
    const std::string partsPath = Field(path, "parts");
    if (!f->is_array() || f->empty()) return r.Fail(partsPath, "expected a non-empty array of parts");
    for (std::size_t i = 0; i < f->size(); ++i)
        if (!ReadPart(r, (*f)[i], Item(partsPath, i), rig, palette, body.parts)) return false;
    return true;
}

glm::vec3 Offset(const engine::Rig& rig, const char* bone) {
    const int index = rig.IndexOf(bone);
    return index >= 0 ? rig.bones()[static_cast<std::size_t>(index)].position : glm::vec3(0.f);
}

// The body's own copy of the rig: same bones, offsets stretched by its proportions.
engine::Rig Proportioned(const engine::Rig& rig, const Proportions& p) {
    const float legLength = std::fabs(Offset(rig, "LeftLowerLeg").y) + std::fabs(Offset(rig, "LeftFoot").y);
    engine::Rig out;
    for (const engine::RigBone& bone : rig.bones()) {
        glm::vec3 position = bone.position;
        const std::string& n = bone.name;
        const auto is = [&](std::string_view suffix) {
            return n == "Left" + std::string(suffix) || n == "Right" + std::string(suffix);
        };
        if (n == "Hips") {
            position.y += (p.legs - 1.f) * legLength;
        } else if (n == "Spine" || n == "Chest" || n == "Neck") {
            position *= p.torso;
        } else if (n == "Head") {
            position *= p.neck;
        } else if (is("UpperArm")) {
            position.x *= p.shoulders;
            position.y *= p.torso;
        } else if (is("LowerArm") || is("Hand")) {
            position *= p.arms;
        } else if (is("UpperLeg")) {
            position.x *= p.hipWidth;
        } else if (is("LowerLeg") || is("Foot")) {
            position *= p.legs;
        }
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
    glm::mat4 m =
        glm::translate(glm::mat4(1.f), part.at) * glm::mat4_cast(engine::Rotation::Euler(part.rotation));
    if (part.shape == Shape::Capsule) {
        // A capsule keeps round caps: its width sets the radius and its height the length.
        const float width = std::max(part.size.x, part.size.z);
        return m * glm::scale(glm::mat4(1.f), glm::vec3(part.size.x / width, 1.f, part.size.z / width));
    }
    return m * glm::scale(glm::mat4(1.f), part.size);
}

// What one body template shares between all its copies.
struct BodyTemplate {
    Body body;
    engine::Rig rig;
    std::map<std::string, std::shared_ptr<engine::Mesh>> meshes;  // per bone
    std::shared_ptr<engine::Material> material;
};

std::shared_ptr<BodyTemplate> MakeTemplate(Body body, const engine::Rig& rig) {
    auto t = std::make_shared<BodyTemplate>();
    t->rig = Proportioned(rig, body.proportions);
    for (const Part& part : body.parts) {
        auto& mesh = t->meshes[part.bone];
        if (!mesh) {
            mesh = std::make_shared<engine::Mesh>();
            mesh->name = body.name + "_" + part.bone;
        }
        mesh->Append(*Primitive(part), Placement(part), part.color);
    }
    for (auto& [bone, mesh] : t->meshes) mesh->RecalculateBounds();
    t->material = std::make_shared<engine::Material>(engine::Shader::Body);
    t->material->name = body.name;
    t->material->SetColor(glm::vec4(1.f));  // the parts carry their colours in the vertices
    t->body = std::move(body);
    return t;
}

engine::GameObject& BuildBody(const BodyTemplate& t) {
    engine::GameObject& root = engine::GameObject::Create(t.body.name);
    engine::GameObject* rigRoot = t.rig.Build(&root.transform());
    std::map<std::string, engine::Transform*> bones;
    std::vector<engine::Transform*> stack{&rigRoot->transform()};
    while (!stack.empty()) {
        engine::Transform* node = stack.back();
        stack.pop_back();
        bones.emplace(node->gameObject().name(), node);
        for (engine::Transform* child : node->children()) stack.push_back(child);
    }
    for (const auto& [bone, mesh] : t.meshes) {
        engine::GameObject& go = bones.at(bone)->gameObject();
        go.AddComponent<engine::MeshFilter>().mesh = mesh;
        go.AddComponent<engine::MeshRenderer>().SetSharedMaterial(t.material);
    }

    auto& pose = root.AddComponent<CopyPose>();
    pose.copyTo.Reset(&rigRoot->transform());
    pose.rootName = t.rig.bones().front().name;
    pose.hipsName = "Hips";
    pose.rotationOnly = t.body.rotationOnly;
    auto& manager = root.AddComponent<SkinManager>();
    manager.copyPose.Reset(&pose);
    return root;
}

}  // namespace

bool SkinFactory::ParseSkin(std::string_view name, ESkin& skin) {
    for (const auto& [kind, text] : kSkinNames)
        if (name == text) {
            skin = kind;
            return true;
        }
    return false;
}

const char* SkinFactory::SkinName(ESkin skin) {
    for (const auto& [kind, text] : kSkinNames)
        if (kind == skin) return text;
    return "?";
}

bool SkinFactory::LoadSkin(const fs::path& file, const engine::Rig& rig, std::shared_ptr<SkinSetup>& setup,
                           std::string& error) {
    JsonReader r(file.string(), kLargestNumber);
    const auto json = r.Open(file);
    Body body;
    ESkin kind = ESkin::Hero;
    std::string kindName;
    const Json* f;
    bool ok = json && r.Object(*json, "", {"skin", "skinManager"}) && r.Text(*json, "", "skin", kindName);
    if (ok && !ParseSkin(kindName, kind))
        ok = r.Fail("skin", "unknown skin '" + kindName + "' (Hero, Shark, Brute, Pig, IronHand or Clown)");
    ok = ok && (f = r.Get(*json, "", "skinManager", kRequired)) && ReadBody(r, *f, "skinManager", rig, body);
    if (!ok) {
        error = r.error();
        return false;
    }
    if (rig.empty() || rig.IndexOf("Hips") < 0) {
        error = file.string() + ": the rig has no Hips bone for the body to follow";
        return false;
    }

    auto shared = MakeTemplate(std::move(body), rig);
    setup = std::make_shared<SkinSetup>();
    setup->skin = kind;
    setup->skinManager.name = shared->body.name;
    setup->skinManager.build = [shared]() -> engine::GameObject& { return BuildBody(*shared); };
    return true;
}

bool SkinFactory::Load(const fs::path& skinsDir, const engine::Rig& rig, SkinsDataSetup& out,
                       std::vector<std::string>& errors) {
    const fs::path catalogue = skinsDir / CatalogueFile;
    JsonReader r(catalogue.string(), kLargestNumber);
    const auto json = r.Open(catalogue);
    const Json* list = nullptr;
    if (json && r.Object(*json, "", {"skins"}) && (list = r.Get(*json, "", "skins", kRequired)) &&
        !list->is_array())
        r.Fail("skins", "expected an array of skin file names, not " + JsonReader::Kind(*list));
    if (!r.ok()) {
        errors.push_back(r.error());
        return false;
    }

    bool ok = true;
    std::map<ESkin, std::string> seen;
    for (std::size_t i = 0; i < list->size(); ++i) {
        std::string name;
        if (!r.Text((*list)[i], Item("skins", i), name)) {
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
        if (auto [it, fresh] = seen.emplace(setup->Skin(), name); !fresh) {
            errors.push_back(catalogue.string() + ": " + Item("skins", i) + ": skin " +
                             SkinName(setup->Skin()) + " is already given by '" + it->second + "'");
            ok = false;
            continue;
        }
        out.skins.push_back(std::move(setup));
    }
    return ok;
}

bool SkinFactory::LoadFromContent(const fs::path& contentDir, SkinsDataSetup& out,
                                  std::vector<std::string>& errors) {
    engine::Rig rig;
    std::string error;
    if (!engine::AnimContent::LoadRig(contentDir / "anim" / "rig.json", rig, error)) {
        errors.push_back(error);
        return false;
    }
    return Load(contentDir / "assets" / "skins", rig, out, errors);
}

std::shared_ptr<const SkinsDataSetup> SkinFactory::LoadCatalogue(const fs::path& contentDir) {
    auto data = std::make_shared<SkinsDataSetup>();
    std::vector<std::string> errors;
    LoadFromContent(contentDir, *data, errors);
    for (const std::string& error : errors) engine::Log::Error(error);
    return data;
}

bool SkinFactory::Validate(const fs::path& contentDir, std::vector<std::string>& errors) {
    SkinsDataSetup setup;
    return LoadFromContent(contentDir, setup, errors);
}
