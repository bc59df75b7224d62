/*
 * Turns the entries of a level file into prefabs: each builder copies its entry into a lambda, and
 * the object with its meshes, colliders and components is made when that lambda runs. Materials,
 * colours and particle presets are then looked up by name in the current engine's Looks, and
 * CheckLooks tests the same names ahead of time. Road pieces get a straight slab from RoadSlab
 * that PathMeshPlacer bends; the other objects are put on the path by Placed before their parts
 * and components are added. Scenery is merged from simple shapes into a near and a far mesh,
 * cached per engine.
 */
#include "scenes/Prefabs.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "character/AdrenalinLifter.h"
#include "character/ConstantCharModifier.h"
#include "character/MoneyLifter.h"
#include "character/OneOffCharModifier.h"
#include "flow/EnemySpawn.h"
#include "flow/PlayerSpawn.h"
#include "platform/content/Looks.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "scenes/CharacterFactory.h"
#include "scenes/LevelFile.h"
#include "visuals/Lods.h"
#include "visuals/LodsController.h"
#include "visuals/PathMeshPlacer.h"
#include "visuals/PathObjectPlacer.h"

using engine::GameObject;

// Taken from CharacterFactory, so the road pieces and the characters agree on which layer is
// ground.
const int Prefabs::kGroundLayer = CharacterFactory::kGroundLayer;

namespace {

// Every copy of a look shares its material (content/materials/looks.json).
const std::shared_ptr<engine::Material>& LookOf(std::string_view name) {
    // Asked of the current engine on every call and not kept in a static, since another engine has
    // materials of its own.
    return engine::Looks::Current().materials().Get(name);
}
glm::vec4 PaletteColor(std::string_view name) { return engine::Looks::Current().materials().Color(name); }

// These three lists repeat the names the builders below pass to LookOf, PaletteColor and Burst. A
// name added to a builder has to be added here too, or CheckLooks will not report content that
// lacks it.
constexpr std::string_view kLooks[] = {"Road",    "Ledge", "Outline",   "Post",   "LitGate", "Mud",
                                       "Barrier", "Coin",  "Adrenalin", "Finish", "Banner",  "Scenery"};
constexpr std::string_view kColors[] = {"grass",       "earth",    "bark",      "leaves",
                                        "leavesLight", "stone",    "stoneDark", "stand",
                                        "skin",        "shirtRed", "shirtBlue", "shirtYellow"};
constexpr std::string_view kPresets[] = {"Splinters", "Sparkle", "Pulse", "ConfettiLeft", "ConfettiRight"};

// A drawn part under `parent`, positioned in its space.
GameObject& Part(GameObject& parent, const char* name, std::shared_ptr<engine::Mesh> mesh,
                 const std::shared_ptr<engine::Material>& look, const glm::vec3& position) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetParent(&parent.transform(), false);
    go.transform().SetLocalPosition(position);
    // A part gets a mesh and a renderer but no collider, so contacts are decided by the simple
    // volume on the root object and not by the drawn shape.
    go.AddComponent<engine::MeshFilter>().mesh = std::move(mesh);
    go.AddComponent<engine::MeshRenderer>().SetSharedMaterial(look);
    return go;
}

// A one-shot spray that waits to be played, from the particle preset of that name.
engine::ParticleSystem& Burst(GameObject& parent, const char* preset, const glm::vec3& position) {
    GameObject& go = engine::Looks::Current().particles().Build(preset);
    go.transform().SetParent(&parent.transform(), false);
    go.transform().SetLocalPosition(position);
    // Relies on the preset's root object carrying the ParticleSystem itself, not a child of it.
    return *go.GetComponent<engine::ParticleSystem>();
}

// An object placed along the path, turned with it. It is placed now, so that whatever wakes on it
// (an enemy spawn makes its enemy at once) already stands in the right spot.
PathObjectPlacer& Placed(GameObject& go, const LevelPlacement& at, bool isAlign = false) {
    auto& placer = go.AddComponent<PathObjectPlacer>();
    placer.distance = at.distance;
    placer.offset = at.offset;
    placer.height = at.height;
    placer.isAlign = isAlign;
    // Comes after the fields are set, so the object goes to this placement and not to the
    // component's defaults.
    placer.Place();
    return placer;
}

// A quad strip between two edges sampled along z, facing `normal`; the strip's height moves by
// lift(z) (a ramp's slope).
template <class Lift>
void AddStrip(engine::Mesh& m, const std::vector<float>& zs, const glm::vec2& a, const glm::vec2& b,
              const glm::vec3& normal, Lift lift) {
    // Indices count from the vertices already in the mesh, so strips and caps can be appended one
    // after another. Each strip adds vertices of its own even along an edge it shares with
    // another, which lets every face keep its own normals.
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    const float across = glm::length(b - a);
    for (float z : zs) {
        m.positions.emplace_back(a.x, a.y + lift(z), z);
        m.positions.emplace_back(b.x, b.y + lift(z), z);
        m.normals.push_back(normal);
        m.normals.push_back(normal);
        // v is the distance along z in units of the strip's width, so the texture keeps its
        // proportions: on a top 8 wide, z = 16 gives v = 2. The divisor is held at 1 or more, so a
        // side 0.5 high repeats the texture once per unit and not twice, and a strip of no width
        // does not divide by zero.
        m.uvs.emplace_back(0.f, z / std::max(across, 1.f));
        m.uvs.emplace_back(1.f, z / std::max(across, 1.f));
    }
    // (b − a) × (c − a) points out of a front face, as the mesh primitives wind them.
    const glm::vec3 ab(b.x - a.x, b.y - a.y, 0.f);
    // The sign tells which corner order faces `normal`. For a road top, ab is (width, 0, 0) and
    // its cross product with z is (0, -width, 0); against the normal (0, 1, 0) that is negative,
    // so `flip` is false and the first triangle is p, r, q, which faces up.
    const bool flip = glm::dot(glm::cross(ab, glm::vec3(0.f, 0.f, 1.f)), normal) > 0.f;
    // Written as i + 1 < size so that an empty list gives no quads; size - 1 would wrap around on
    // an unsigned zero.
    for (std::uint32_t i = 0; i + 1 < zs.size(); ++i) {
        // Every sample pushed two vertices, so quad i starts at base + 2 * i: p and q are its edge
        // at zs[i], r and s the one at zs[i + 1].
        const std::uint32_t p = base + 2 * i, q = p + 1, r = p + 2, s = p + 3;
        if (flip)
            m.indices.insert(m.indices.end(), {p, q, r, q, s, r});
        else
            m.indices.insert(m.indices.end(), {p, r, q, q, r, s});
    }
}

// Closes one end of the slab with a flat quad whose top edge is at `lift`. The corners run
// counter-clockwise as seen from +z, so the front cap uses them in order and the back cap reverses
// each triangle to face -z.
void AddCap(engine::Mesh& m, float z, float w, float t, float lift, bool front) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    const glm::vec3 n(0.f, 0.f, front ? 1.f : -1.f);
    for (const glm::vec2& c : {glm::vec2(-w, -t), glm::vec2(w, -t), glm::vec2(w, 0.f), glm::vec2(-w, 0.f)}) {
        m.positions.emplace_back(c.x, c.y + lift, z);
        m.normals.push_back(n);
        m.uvs.emplace_back(c.x > 0.f ? 1.f : 0.f, c.y < 0.f ? 0.f : 1.f);
    }
    // (b − a) × (c − a) points out of a front face.
    if (front)
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// One piece of a scenery look: the shape it has near the camera, the cruder one that stands in
// for it far off (none: it is left out there), its colour and where it sits in the look.
struct SceneryPart {
    std::shared_ptr<engine::Mesh> nearMesh;
    std::shared_ptr<engine::Mesh> farMesh;
    glm::vec4 color{1.f};
    glm::vec3 position{0.f};
    glm::vec3 euler{0.f};
    glm::vec3 scale{1.f};

    // Scale is applied first, then the turn, then the move, so an uneven scale stretches the part
    // along its own axes however it is turned.
    glm::mat4 Matrix() const {
        return glm::translate(glm::mat4(1.f), position) * glm::mat4_cast(engine::Rotation::Euler(euler)) *
               glm::scale(glm::mat4(1.f), scale);
    }
};

// A look is merged into one mesh per level of detail, coloured by its vertices: every copy of the
// look then shows near as the same mesh with the same material, one instanced draw for them all,
// and each copy is a single object per level for the LOD switch to turn on and off.
struct SceneryLook {
    std::shared_ptr<engine::Mesh> near = std::make_shared<engine::Mesh>();
    std::shared_ptr<engine::Mesh> far = std::make_shared<engine::Mesh>();

    SceneryLook(const char* name, const std::vector<SceneryPart>& parts) {
        for (const SceneryPart& part : parts) {
            // The near mesh is required, the far one optional. The colour goes into the vertices
            // here, which is what lets parts of different colours share one material.
            near->Append(*part.nearMesh, part.Matrix(), part.color);
            if (part.farMesh) far->Append(*part.farMesh, part.Matrix(), part.color);
        }
        near->name = std::string(name) + "Near";
        far->name = std::string(name) + "Far";
        // Done once after the last part, since any appended part may widen the bounds.
        for (engine::Mesh* m : {near.get(), far.get()}) {
            m->RecalculateBounds();
            m->MarkChanged();
        }
    }
};

// White, so the vertex colours show as they are. Far copies each take a copy of it to fade.
const std::shared_ptr<engine::Material>& SceneryMaterial() { return LookOf("Scenery"); }

// The islet every piece of scenery floats on: a grass top over a cone of earth.
void AddIslet(std::vector<SceneryPart>& parts, float radius) {
    // Shapes of radius 1, shared by the islets of all looks: the real radius comes in through the
    // part's scale, and Append merges the result into the look's own mesh.
    static const auto top = engine::Mesh::Cylinder(1.f, 0.3f, 20),
                      topFar = engine::Mesh::Cylinder(1.f, 0.3f, 8);
    static const auto cone = engine::Mesh::Cone(1.f, 1.f, 20), coneFar = engine::Mesh::Cone(1.f, 1.f, 8);
    const glm::vec4 grass = PaletteColor("grass"), earth = PaletteColor("earth");
    // The disc is 0.3 thick and centred at -0.15, so its top lies at y = 0. The trees, rocks and
    // stands take that as their ground.
    parts.push_back({top, topFar, grass, {0.f, -0.15f, 0.f}, {0.f, 0.f, 0.f}, {radius, 1.f, radius}});
    const float depth = radius * 0.8f;
    // Turned half over to point down and hung right under the disc. For a radius of 3 the depth is
    // 2.4 and the centre -1.5, so the cone runs from -0.3 to -2.7. It is slightly narrower than
    // the disc, which leaves the grass a small overhang.
    parts.push_back({cone,
                     coneFar,
                     earth,
                     {0.f, -0.3f - depth * 0.5f, 0.f},
                     {180.f, 0.f, 0.f},
                     {radius * 0.95f, depth, radius * 0.95f}});
}

SceneryLook TreesLook() {
    const glm::vec4 bark = PaletteColor("bark"), leaves = PaletteColor("leaves"),
                    leavesLight = PaletteColor("leavesLight");
    const auto trunk = engine::Mesh::Cylinder(0.22f, 1.4f, 8),
               trunkFar = engine::Mesh::Box({0.3f, 1.4f, 0.3f});
    const auto crown = engine::Mesh::Cone(1.f, 1.f, 10), crownFar = engine::Mesh::Cone(1.f, 1.f, 5);
    std::vector<SceneryPart> parts;
    AddIslet(parts, 4.2f);
    struct Tree {
        float x, z, size;
        bool light;
    };
    for (const Tree& t : {Tree{-1.6f, -0.9f, 1.f, false}, Tree{1.7f, 1.1f, 0.8f, true},
                          Tree{0.3f, -2.4f, 1.25f, false}, Tree{-0.4f, 2.3f, 0.65f, true}}) {
        const glm::vec4& crownColor = t.light ? leavesLight : leaves;
        // A trunk 1.4 high centred at 0.7 stands on y = 0. Its height and position both grow with
        // `size`, so the small trees neither sink nor float.
        parts.push_back({trunk, trunkFar, bark, {t.x, 0.7f * t.size, t.z}, {}, glm::vec3(t.size)});
        // Two tiers of foliage near; far off one cone stands for both.
        parts.push_back({crown,
                         crownFar,
                         crownColor,
                         {t.x, 2.2f * t.size, t.z},
                         {},
                         glm::vec3(1.4f, 2.1f, 1.4f) * t.size});
        // At size 1 this tier starts at 2.3, below the lower cone's tip at 3.25, so no gap shows
        // between them. The null far mesh keeps it out of the far look.
        parts.push_back({crown,
                         nullptr,
                         crownColor,
                         {t.x, 3.2f * t.size, t.z},
                         {0.f, 36.f, 0.f},
                         glm::vec3(1.f, 1.8f, 1.f) * t.size});
    }
    return SceneryLook("Trees", parts);
}

SceneryLook RocksLook() {
    const glm::vec4 stone = PaletteColor("stone"), stoneDark = PaletteColor("stoneDark");
    // One sphere serves all the rocks; their different scales and turns keep them from looking
    // alike.
    const auto rock = engine::Mesh::Sphere(1.f, 8, 6), rockFar = engine::Mesh::Sphere(1.f, 5, 3);
    std::vector<SceneryPart> parts;
    AddIslet(parts, 3.f);
    // The rocks' centres lie lower than their vertical radius (0.5 against 1.1 here), so they are
    // partly sunk into the grass.
    parts.push_back({rock, rockFar, stone, {-0.6f, 0.5f, 0.2f}, {10.f, 25.f, 0.f}, {1.5f, 1.1f, 1.2f}});
    parts.push_back({rock, rockFar, stoneDark, {1.0f, 0.35f, -0.9f}, {0.f, 70.f, 12.f}, {0.9f, 0.7f, 0.8f}});
    // The smallest rock has no far mesh and is missing from the far look.
    parts.push_back({rock, nullptr, stone, {0.9f, 0.25f, 1.1f}, {0.f, 10.f, 0.f}, {0.6f, 0.45f, 0.5f}});
    return SceneryLook("Rocks", parts);
}

// Onlookers on a stand, facing -z: the level file turns the stand towards the road.
SceneryLook CrowdLook() {
    const glm::vec4 stand = PaletteColor("stand"), skin = PaletteColor("skin");
    const glm::vec4 shirts[] = {PaletteColor("shirtRed"), PaletteColor("shirtBlue"),
                                PaletteColor("shirtYellow")};
    const auto body = engine::Mesh::Capsule(0.3f, 1.2f, 8, 3),
               bodyFar = engine::Mesh::Box({0.55f, 1.2f, 0.4f});
    const auto head = engine::Mesh::Sphere(0.22f, 8, 6), headFar = engine::Mesh::Box({0.4f, 0.4f, 0.4f});
    // A box of side 1, so the scale of a step is its size in units. It is simple enough to serve
    // near and far alike.
    const auto step = engine::Mesh::Box({1.f, 1.f, 1.f});
    std::vector<SceneryPart> parts;
    AddIslet(parts, 3.4f);
    // The front step's top is at 0.4 and the back one's at 1. The loop below repeats these heights
    // as `floor`, so a change to a step has to be made there as well.
    parts.push_back({step, step, stand, {0.f, 0.2f, -0.6f}, {}, {4.6f, 0.4f, 1.2f}});
    parts.push_back({step, step, stand, {0.f, 0.5f, 0.6f}, {}, {4.6f, 1.f, 1.2f}});
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 4; ++i) {
            // The front row stands at -1.6, -0.55, 0.5 and 1.55; the back row is shifted by 0.5,
            // so its people are not hidden straight behind those in front.
            const float x = -1.6f + 1.05f * static_cast<float>(i) + (row ? 0.5f : 0.f);
            const float floor = row ? 1.f : 0.4f, z = row ? 0.6f : -0.6f;
            // The front row takes shirts 0, 1, 2, 0 and the back row 2, 0, 1, 2, so two people
            // with the same index in their rows differ in colour.
            parts.push_back(
                {body, bodyFar, shirts[(i + row * 2) % 3], {x, floor + 0.6f, z}, {}, glm::vec3(1.f)});
            // A head of radius 0.22 centred at 1.42 rests on the body's top, 1.2 above the step.
            parts.push_back({head, headFar, skin, {x, floor + 1.42f, z}, {}, glm::vec3(1.f)});
        }
    return SceneryLook("Crowd", parts);
}

// Each look is merged once per engine, from that engine's palette, and shared by every copy.
struct SceneryLooks {
    std::map<std::string, SceneryLook, std::less<>> built;
};

// Builds the look on first use. The reference stays valid as other looks are added, since std::map
// does not move its elements.
const SceneryLook& SceneryLookOf(const std::string& prefab) {
    auto& looks = engine::Engine::Current().State<SceneryLooks>().built;
    if (auto it = looks.find(prefab); it != looks.end()) return it->second;
    // A name other than Rocks and Crowd gives the trees, so a new scenery name needs a branch here
    // as well as its entry in Names.
    SceneryLook look = prefab == "Rocks" ? RocksLook() : prefab == "Crowd" ? CrowdLook() : TreesLook();
    return looks.emplace(prefab, std::move(look)).first->second;
}

}  // namespace

// The builders compare against the same strings to choose a variant (Ledge, Checkpoint,
// MoneyLifter), so a name changed here must be changed there. The lists are static, so the
// returned reference stays valid after the call.
const std::vector<std::string_view>& Prefabs::Names(LevelPrefabKind kind) {
    static const std::vector<std::string_view> road{"Road", "Ledge"};
    static const std::vector<std::string_view> spawn{"SpawnPoint", "Checkpoint"};
    static const std::vector<std::string_view> zone{"SlowZone"};
    static const std::vector<std::string_view> obstacle{"Barrier"};
    static const std::vector<std::string_view> pickup{"MoneyLifter", "AdrenalinLifter"};
    static const std::vector<std::string_view> enemy{"PathEnemy"};
    static const std::vector<std::string_view> finish{"FinishLine"};
    static const std::vector<std::string_view> scenery{"Trees", "Rocks", "Crowd"};
    switch (kind) {
        case LevelPrefabKind::Road:
            return road;
        case LevelPrefabKind::SpawnPoint:
            return spawn;
        case LevelPrefabKind::Zone:
            return zone;
        case LevelPrefabKind::Obstacle:
            return obstacle;
        case LevelPrefabKind::Pickup:
            return pickup;
        case LevelPrefabKind::Enemy:
            return enemy;
        case LevelPrefabKind::Finish:
            return finish;
        case LevelPrefabKind::Scenery:
            return scenery;
    }
    // Reached only by a value that matches no case above.
    return finish;
}

// The whole name has to match, case included.
bool Prefabs::IsKnown(LevelPrefabKind kind, std::string_view name) {
    const auto& names = Names(kind);
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Joins the names in their listed order: "Road, Ledge" for the road pieces.
std::string Prefabs::NameList(LevelPrefabKind kind) {
    std::string list;
    for (std::string_view n : Names(kind)) {
        if (!list.empty()) list += ", ";
        list += n;
    }
    return list;
}

bool Prefabs::CheckLooks(const engine::Looks& looks, const std::filesystem::path& contentDir,
                         std::vector<std::string>& errors) {
    // `errors` may already hold lines from other checks, so the result is judged by whether this
    // call added any. It goes on after a missing name, so one run reports them all.
    const std::size_t before = errors.size();
    const std::string materials = (contentDir / engine::Looks::kMaterialsFile).string();
    const std::string particles = (contentDir / engine::Looks::kParticlesFile).string();
    for (std::string_view name : kLooks)
        if (!looks.materials().HasLook(name))
            errors.push_back(materials + ": looks: no look '" + std::string(name) +
                             "', which the level objects use");
    for (std::string_view name : kColors)
        if (!looks.materials().HasColor(name))
            errors.push_back(materials + ": palette: no colour '" + std::string(name) +
                             "', which the scenery uses");
    for (std::string_view name : kPresets)
        if (!looks.particles().Has(name))
            errors.push_back(particles + ": presets: no preset '" + std::string(name) +
                             "', which the level objects play");
    return errors.size() == before;
}

std::shared_ptr<engine::Mesh> Prefabs::RoadSlab(float width, float length, float rise, float thickness) {
    auto m = std::make_shared<engine::Mesh>();
    m->name = "RoadSlab";
    // A slab needs vertices along its length to be bent, so it is cut into pieces of at most one
    // unit: a length of 7.5 gives 8 pieces of 0.9375. A length of zero still gives one piece.
    const int cuts = std::max(1, static_cast<int>(std::ceil(length)));
    std::vector<float> zs;
    zs.reserve(static_cast<std::size_t>(cuts) + 1);
    // Each position is worked out from i and not by adding steps, so rounding does not build up
    // towards the far end.
    for (int i = 0; i <= cuts; ++i) zs.push_back(length * static_cast<float>(i) / static_cast<float>(cuts));
    const float w = width * 0.5f, t = thickness;
    // The height grows evenly from 0 to `rise`: with a rise of 1 over a length of 10, z = 5 is
    // lifted by 0.5. A slab without length stays flat instead of dividing by zero.
    const auto lift = [&](float z) { return length > 0.f ? rise * z / length : 0.f; };
    AddStrip(*m, zs, {-w, 0.f}, {w, 0.f}, {0.f, 1.f, 0.f}, lift);   // top
    AddStrip(*m, zs, {w, 0.f}, {w, -t}, {1.f, 0.f, 0.f}, lift);     // right side
    AddStrip(*m, zs, {-w, -t}, {-w, 0.f}, {-1.f, 0.f, 0.f}, lift);  // left side
    AddStrip(*m, zs, {w, -t}, {-w, -t}, {0.f, -1.f, 0.f}, lift);    // bottom
    // The caps take the lift of the strips' two ends, 0 and `rise`, so they meet the slab without
    // a gap.
    AddCap(*m, 0.f, w, t, 0.f, false);
    AddCap(*m, length, w, t, rise, true);
    if (rise != 0.f) m->RecalculateNormals();  // the top and bottom tilt with the slope
    m->RecalculateBounds();
    m->MarkChanged();
    return m;
}

engine::Prefab Prefabs::Road(const LevelRoadPiece& piece) {
    return {piece.prefab, [piece]() -> GameObject& {
                GameObject& go = GameObject::Create(piece.prefab);
                go.SetLayer(kGroundLayer);
                auto& filter = go.AddComponent<engine::MeshFilter>();
                // A piece of any name but Ledge takes the Road look.
                go.AddComponent<engine::MeshRenderer>().SetSharedMaterial(
                    LookOf(piece.prefab == "Ledge" ? "Ledge" : "Road"));
                auto& collider = go.AddComponent<engine::MeshCollider>();
                auto& placer = go.AddComponent<PathMeshPlacer>();
                // The filter and the collider get no mesh here: both are handed to the placer, so
                // the drawn road and the ground under the hero come from the same slab.
                placer.referenceMesh = RoadSlab(piece.width, piece.length, piece.rise);
                placer.meshFilter.Reset(&filter);
                placer.meshCollider.Reset(&collider);
                placer.zScale = 1.f;
                placer.distance = piece.distance;
                placer.offset = piece.offset;
                placer.meshYOffset = piece.heightOffset;
                // Bent now rather than at its first frame, so the ground is there before anything
                // that stands on it looks down.
                placer.UpdateMesh();
                return go;
            }};
}

engine::Prefab Prefabs::SpawnPoint(const LevelSpawnPoint& point) {
    return {
        point.prefab, [point]() -> GameObject& {
            GameObject& go = GameObject::Create(point.prefab + " " + std::to_string(point.order));
            go.SetLayer(kTriggerLayer);
            Placed(go, point.at);
            // 8 wide, 4 high and 1 deep. The centre is raised by half the height, so the trigger
            // stands on the path from y = 0 to 4.
            const glm::vec3 volume(8.f, 4.f, 1.f);
            auto& box = go.AddComponent<engine::BoxCollider>();
            box.SetIsTrigger(true);
            box.SetSize(volume);
            box.SetCenter({0.f, volume.y * 0.5f, 0.f});
            // Has the trigger's own size and centre, so the outline shows exactly where the volume
            // is.
            GameObject& outline =
                Part(go, "Bound", engine::Mesh::Box(volume), LookOf("Outline"), {0.f, volume.y * 0.5f, 0.f});
            auto& spawn = go.AddComponent<PlayerSpawn>();
            spawn.order = point.order;
            spawn.isDefaultSpawn = point.isDefaultSpawn;
            spawn.bound.Reset(outline.GetComponent<engine::MeshRenderer>());
            if (point.prefab == "Checkpoint") {
                // Two posts always stand; the bar between them lights when the hero passes.
                for (float x : {-4.2f, 4.2f})
                    Part(go, "Post", engine::Mesh::Box({0.3f, 3.f, 0.3f}), LookOf("Post"), {x, 1.5f, 0.f});
                // The bar is 8.4 long, reaching from the middle of one post to the other, and lies
                // at the posts' tops, 3 units up.
                GameObject& lit = Part(go, "Lit", engine::Mesh::Box({8.4f, 0.35f, 0.35f}), LookOf("LitGate"),
                                       {0.f, 3.f, 0.f});
                spawn.isUseVfxMesh = true;
                spawn.vfxMesh.Reset(&lit);
            }
            return go;
        }};
}

engine::Prefab Prefabs::Zone(const LevelZone& zone) {
    return {zone.prefab, [zone]() -> GameObject& {
                GameObject& go = GameObject::Create(zone.prefab);
                go.SetLayer(kTriggerLayer);
                // Placed at its middle, so the straight volume hugs the path on a bend.
                LevelPlacement middle = zone.at;
                // The file gives where the zone begins: one at 100 with a length of 20 is placed
                // at 110, and its box, centred on the object, covers 100 to 120.
                middle.distance += zone.length * 0.5f;
                Placed(go, middle);
                auto& box = go.AddComponent<engine::BoxCollider>();
                box.SetIsTrigger(true);
                box.SetSize({zone.width, 3.f, zone.length});
                box.SetCenter({0.f, 1.5f, 0.f});
                // Raised by 0.03 so that the mud does not flicker against the road surface at the
                // same height.
                Part(go, "Surface", engine::Mesh::Plane(zone.width, zone.length, 1, 4), LookOf("Mud"),
                     {0.f, 0.03f, 0.f});
                // A new setup per object, so changing one zone's values at run time does not touch
                // another's.
                auto setup = std::make_shared<ConstantCharModifierSetup>();
                setup->reduceBaseSpeed = zone.reduceBaseSpeed;
                setup->reduceAdrenalinBySecond = zone.reduceAdrenalinBySecond;
                auto& modifier = go.AddComponent<ConstantCharModifier>();
                modifier.setup = std::move(setup);
                modifier.isMakeCharacterHit = zone.isMakeCharacterHit;
                return go;
            }};
}

engine::Prefab Prefabs::Obstacle(const LevelObstacle& obstacle) {
    return {obstacle.prefab, [obstacle]() -> GameObject& {
                GameObject& go = GameObject::Create(obstacle.prefab);
                go.SetLayer(kTriggerLayer);
                Placed(go, obstacle.at);
                auto& box = go.AddComponent<engine::BoxCollider>();
                box.SetIsTrigger(true);
                // Somewhat larger than the drawn barrier, whose bar is 2.4 wide and ends at 0.95:
                // the trigger is 2.6 wide and 1.6 high.
                box.SetSize({2.6f, 1.6f, 0.6f});
                box.SetCenter({0.f, 0.8f, 0.f});
                for (float x : {-1.1f, 1.1f})
                    Part(go, "Leg", engine::Mesh::Box({0.15f, 0.9f, 0.15f}), LookOf("Post"), {x, 0.45f, 0.f});
                Part(go, "Bar", engine::Mesh::Box({2.4f, 0.3f, 0.12f}), LookOf("Barrier"), {0.f, 0.8f, 0.f});
                auto setup = std::make_shared<OneOffCharModifierSetup>();
                setup->reduceBaseSpeed = obstacle.reduceBaseSpeed;
                setup->resetTime = obstacle.resetTime;
                setup->reduceAdrenalin = obstacle.reduceAdrenalin;
                auto& modifier = go.AddComponent<OneOffCharModifier>();
                modifier.setup = std::move(setup);
                modifier.isMakeCharacterHit = obstacle.isMakeCharacterHit;
                // The splinters start at the bar's height. They are a child of the barrier, so
                // they share its place on the path and its lifetime.
                modifier.applyParticles.Reset(&Burst(go, "Splinters", {0.f, 0.8f, 0.f}));
                return go;
            }};
}

engine::Prefab Prefabs::Pickup(const LevelPickup& pickup) {
    return {pickup.prefab, [pickup]() -> GameObject& {
                GameObject& go = GameObject::Create(pickup.prefab);
                go.SetLayer(kTriggerLayer);
                Placed(go, pickup.at);
                // Centred 1 unit up with a radius of 0.8, so it covers heights from 0.2 to 1.8,
                // around the coins or the orb.
                auto& volume = go.AddComponent<engine::SphereCollider>();
                volume.SetIsTrigger(true);
                volume.SetRadius(0.8f);
                volume.SetCenter({0.f, 1.f, 0.f});
                // A name other than MoneyLifter gives the adrenalin pickup. Only that one uses
                // isMakeCharacterHit; for money the value is not read.
                if (pickup.prefab == "MoneyLifter") {
                    // The coins are 0.1 thick and 0.12 apart, at 0.7, 0.82 and 0.94, which leaves
                    // a thin gap between them in the stack.
                    for (int i = 0; i < 3; ++i)
                        Part(go, "Coin", engine::Mesh::Cylinder(0.35f, 0.1f), LookOf("Coin"),
                             {0.f, 0.7f + 0.12f * static_cast<float>(i), 0.f});
                    auto& lifter = go.AddComponent<MoneyLifter>();
                    lifter.amountReceived = pickup.amountReceived;
                    lifter.applyParticles.Reset(&Burst(go, "Sparkle", {0.f, 1.f, 0.f}));
                } else {
                    Part(go, "Orb", engine::Mesh::Sphere(0.4f), LookOf("Adrenalin"), {0.f, 1.f, 0.f});
                    auto& lifter = go.AddComponent<AdrenalinLifter>();
                    lifter.amountReceived = pickup.amountReceived;
                    lifter.isMakeCharacterHit = pickup.isMakeCharacterHit;
                    lifter.applyParticles.Reset(&Burst(go, "Pulse", {0.f, 1.f, 0.f}));
                }
                return go;
            }};
}

engine::Prefab Prefabs::EnemySpawn(const LevelEnemySpawn& spawn, std::vector<engine::Prefab> enemyTemplates) {
    return {"EnemySpawn", [spawn, templates = std::move(enemyTemplates)]() -> GameObject& {
                GameObject& go = GameObject::Create("EnemySpawn");
                Placed(go, spawn.at);
                // The leading :: is needed: inside this member function the plain name means
                // Prefabs::EnemySpawn, the function, and not the component.
                auto& component = go.AddComponent<::EnemySpawn>();
                // Copied and not moved, since the lambda may run again and needs its templates for
                // the next object.
                component.enemies = templates;
                component.rotationOffset = spawn.rotationOffset;
                return go;
            }};
}

engine::Prefab Prefabs::FinishLine(const LevelFinish& finish) {
    return {finish.prefab, [finish]() -> GameObject& {
                GameObject& go = GameObject::Create(finish.prefab);
                // Only the distance comes from the file; the line stands in the middle of the path
                // at its height. No collider is added, so this object does not itself detect the
                // hero crossing it.
                Placed(go, {finish.distance, 0.f, 0.f});
                // The running camera trails the hero by some ten units at about eight up, and stays
                // behind the line while the hero walks to the fight: a banner lower than the camera
                // sat right in front of it then. High above, it is seen from afar and passed under.
                constexpr float kBannerHeight = Prefabs::kFinishBannerHeight;
                for (float x : {-4.5f, 4.5f})
                    Part(go, "Pillar", engine::Mesh::Box({0.5f, kBannerHeight, 0.5f}), LookOf("Finish"),
                         {x, kBannerHeight * 0.5f, 0.f});
                // 9.5 is the distance between the pillars' outer faces, 2 * (4.5 + 0.25), so the
                // banner ends flush with them.
                Part(go, "Banner", engine::Mesh::Box({9.5f, 0.8f, 0.2f}), LookOf("Banner"),
                     {0.f, kBannerHeight, 0.f});
                Part(go, "Line", engine::Mesh::Box({8.f, 0.02f, 0.6f}), LookOf("Finish"), {0.f, 0.01f, 0.f});
                // The two bursts are not stored in any component here; code that plays them has to
                // find them among the finish object's children.
                Burst(go, "ConfettiLeft", {-4.5f, kBannerHeight, 0.f});
                Burst(go, "ConfettiRight", {4.5f, kBannerHeight, 0.f});
                return go;
            }};
}

engine::Prefab Prefabs::Scenery(const LevelScenery& scenery) {
    return {
        scenery.prefab, [scenery]() -> GameObject& {
            GameObject& go = GameObject::Create(scenery.prefab);
            Placed(go, scenery.at);
            // Turned and sized below the placed object, which the path turns again when it starts.
            GameObject& body = GameObject::Create("Body");
            body.transform().SetParent(&go.transform(), false);
            body.transform().SetLocalRotation(engine::Rotation::Euler(0.f, scenery.yaw, 0.f));
            body.transform().SetLocalScale(glm::vec3(scenery.scale));

            // The mesh pointers are shared, so another copy of the look adds objects but no new
            // geometry.
            const SceneryLook& look = SceneryLookOf(scenery.prefab);
            Lods::LodData nearLevel, farLevel;
            nearLevel.meshObjects.emplace_back(
                Part(body, "Near", look.near, SceneryMaterial(), glm::vec3(0.f)));
            farLevel.meshObjects.emplace_back(Part(body, "Far", look.far, SceneryMaterial(), glm::vec3(0.f)));

            auto& lods = go.AddComponent<Lods>();
            // The order matters: near first, then far, matching the order of the distances in the
            // level file.
            lods.lods = {std::move(nearLevel), std::move(farLevel)};
            // A third level draws nothing: far enough off, the scenery is gone.
            if (scenery.lods.size() > 2) lods.lods.emplace_back();
            auto& controller = go.AddComponent<LodsController>();
            // Passed on in file order, so the first entry belongs to the near level, the second to
            // the far one and a third to the empty one.
            for (const LevelSceneryLod& level : scenery.lods)
                controller.lods.push_back({level.distance, level.fadeDistance});
            controller.initiateOnAwake = true;
            return go;
        }};
}
