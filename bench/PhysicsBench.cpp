#include <benchmark/benchmark.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/ActivityFocus.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"

// Every heap allocation of this binary passes through here, C++ and Bullet alike (Bullet allocates
// with malloc), so a benchmark can tell how many its loop made. Freeing needs no counting.
namespace {
std::atomic<long long> allocations{0};
void Count() { allocations.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    Count();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    Count();
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    Count();
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}

namespace {

constexpr int kRoadLayer = 8;
constexpr int kPieces = 8;
constexpr float kPieceLength = 60.f;
constexpr float kRoadWidth = 8.f;

// The road's centre line: it winds sideways and rolls up and down, as level roads do.
float SideAt(float z) { return 6.f * std::sin(z / 40.f); }
float HeightAt(float z) { return 2.f * std::sin(z / 25.f); }

// One road piece: 50 segments along, three lanes across, 300 triangles, bent to the centre line
// and banked a little; vertices relative to the piece's own position.
std::shared_ptr<engine::Mesh> RoadPiece(float startZ) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "road";
    const int segments = 50, lanes = 3;
    for (int i = 0; i <= segments; ++i) {
        const float z = kPieceLength * static_cast<float>(i) / segments;
        const float worldZ = startZ + z;
        for (int k = 0; k <= lanes; ++k) {
            const float across = kRoadWidth * (static_cast<float>(k) / lanes - 0.5f);
            mesh->positions.emplace_back(SideAt(worldZ) + across, HeightAt(worldZ) + 0.05f * across, z);
        }
    }
    const auto row = static_cast<std::uint32_t>(lanes + 1);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i)
        for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(lanes); ++k) {
            const std::uint32_t a = i * row + k, b = a + 1, c = a + row, d = c + 1;
            mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
        }
    mesh->MarkChanged();
    return mesh;
}

// A level's worth of physics: the road, and optionally what stands along it (obstacles on their
// own layer, pickup triggers, a kinematic hero), which every query must also keep up to date.
struct Level {
    explicit Level(bool withClutter) {
        for (int p = 0; p < kPieces; ++p) {
            engine::GameObject& go = engine::GameObject::Create("road");
            go.SetLayer(kRoadLayer);
            go.transform().SetPosition({0, 0, kPieceLength * static_cast<float>(p)});
            go.AddComponent<engine::MeshCollider>().SetSharedMesh(
                RoadPiece(kPieceLength * static_cast<float>(p)));
        }
        if (withClutter) {
            for (int i = 0; i < 30; ++i) {
                engine::GameObject& go = engine::GameObject::Create("obstacle");
                go.SetLayer(9);
                const float z = 15.f * static_cast<float>(i) + 7.f;
                go.transform().SetPosition({SideAt(z) + 2.f, HeightAt(z) + 1.f, z});
                go.AddComponent<engine::BoxCollider>().SetSize({1.5f, 2.f, 1.5f});
            }
            for (int i = 0; i < 40; ++i) {
                engine::GameObject& go = engine::GameObject::Create("pickup");
                const float z = 12.f * static_cast<float>(i) + 3.f;
                go.transform().SetPosition({SideAt(z) - 2.f, HeightAt(z) + 1.f, z});
                auto& box = go.AddComponent<engine::BoxCollider>();
                box.SetIsTrigger(true);
            }
            engine::GameObject& hero = engine::GameObject::Create("hero");
            hero.SetTag("Player");
            hero.transform().SetPosition({0, 1, 1});
            hero.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
            hero.AddComponent<engine::CapsuleCollider>().SetIsTrigger(true);
        }
        // Probes along the road, spread across its width.
        for (int i = 0; i < 1024; ++i) {
            const float z = (kPieceLength * kPieces - 1.f) * static_cast<float>(i) / 1024.f + 0.5f;
            const float across = kRoadWidth * 0.9f * (static_cast<float>((i * 37) % 100) / 100.f - 0.5f);
            probes.emplace_back(SideAt(z) + across, HeightAt(z), z);
        }
        physics.FixedStep(0.02f);
    }

    engine::Engine engine;
    engine::PhysicsWorld physics;
    std::vector<glm::vec3> probes;
};

// The ground ray of path movement: from 10 above the probed point, 100 down, road layer only.
void GroundRay(benchmark::State& state, bool withClutter) {
    Level level(withClutter);
    const std::uint32_t mask = engine::Physics::LayerBit(kRoadLayer);
    const glm::vec3 up(0, 10, 0), down(0, -1, 0);
    engine::RaycastHit hit;
    std::size_t next = 0;
    long long missed = 0;
    // Bullet sizes its ray stack on the first ray of a world; the frame-by-frame cost is what counts.
    engine::Physics::Raycast(level.probes[0] + up, down, 100.f, mask, hit);
    const long long before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        const glm::vec3& at = level.probes[next];
        next = (next + 1) & 1023;
        if (!engine::Physics::Raycast(at + up, down, 100.f, mask, hit)) ++missed;
        benchmark::DoNotOptimize(hit);
    }
    const long long made = allocations.load(std::memory_order_relaxed) - before;
    if (missed > 0) state.SkipWithError("a ground ray missed the road");
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(made));
    state.counters["allocs_per_ray"] =
        benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations());
}

// One physics step of that level while the hero runs along the road through the pickups, with a
// dozen pieces of debris that have come to rest on it.
void BM_FixedStepOnLevel(benchmark::State& state) {
    Level level(true);
    for (int i = 0; i < 12; ++i) {
        engine::GameObject& go = engine::GameObject::Create("debris");
        const float z = 35.f * static_cast<float>(i) + 10.f;
        go.transform().SetPosition({SideAt(z), HeightAt(z) + 2.f, z});
        go.AddComponent<engine::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
        go.AddComponent<engine::Rigidbody>();
    }
    engine::Transform* hero = nullptr;
    for (auto* c : engine::FindObjectsOfType<engine::CapsuleCollider>()) hero = &c->transform();
    float z = 0;
    auto step = [&] {
        z = z > kPieceLength * kPieces - 2.f ? 1.f : z + 0.16f;  // 8 m/s
        hero->SetPosition({SideAt(z), HeightAt(z) + 1.f, z});
        level.physics.FixedStep(0.02f);
    };
    for (int i = 0; i < 3000; ++i) step();  // through the whole road once: pools and lists at size
    const long long before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) step();
    const long long made = allocations.load(std::memory_order_relaxed) - before;
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FixedStepOnLevel)->Repetitions(5)->ReportAggregatesOnly(true);

// Path enemies standing idle along a long road, each a kinematic ragdoll of six bones held by
// joints whose animation sways its limbs every step, while the hero runs near the start. With the
// focus on the hero (range(0) = 1) those far away sleep; without it (0) every one is stepped.
void BM_FixedStepWithIdleEnemies(benchmark::State& state) {
    Level level(true);
    const bool focused = state.range(0) != 0;
    std::vector<engine::Transform*> limbs;
    for (int e = 0; e < 40; ++e) {
        const float z = 12.f * static_cast<float>(e) + 6.f;
        engine::GameObject& enemy = engine::GameObject::Create("enemy");
        enemy.transform().SetPosition({SideAt(z) + 1.f, HeightAt(z) + 1.f, z});
        engine::Rigidbody* parentBody = nullptr;
        engine::Transform* parent = &enemy.transform();
        for (int b = 0; b < 6; ++b) {
            engine::GameObject& bone = engine::GameObject::Create("bone");
            bone.transform().SetParent(parent, false);
            bone.transform().SetLocalPosition({0, b == 0 ? 0.f : 0.3f, 0});
            bone.AddComponent<engine::CapsuleCollider>().SetRadius(0.1f);
            auto& body = bone.AddComponent<engine::Rigidbody>();
            body.SetIsKinematic(true);
            body.SetDetectCollisions(false);
            if (parentBody) bone.AddComponent<engine::CharacterJoint>().SetConnectedBody(parentBody);
            parentBody = &body;
            parent = &bone.transform();
            limbs.push_back(parent);
        }
    }
    engine::Transform* hero = nullptr;
    for (auto* c : engine::FindObjectsOfType<engine::CapsuleCollider>())
        if (c->gameObject().name() == "hero") hero = &c->transform();
    auto& focus = level.engine.State<engine::ActivityFocus>();
    float z = 1.f, sway = 0.f;
    auto step = [&] {
        z = z > 60.f ? 1.f : z + 0.16f;  // 8 m/s over the first stretch
        hero->SetPosition({SideAt(z), HeightAt(z) + 1.f, z});
        if (focused) focus.SetPosition(hero->position());
        sway += 0.05f;
        for (engine::Transform* limb : limbs)
            limb->SetLocalRotation(glm::quat(glm::vec3(0.1f * std::sin(sway), 0, 0)));
        level.physics.FixedStep(0.02f);
    };
    for (int i = 0; i < 600; ++i) step();
    for (auto _ : state) step();
}
BENCHMARK(BM_FixedStepWithIdleEnemies)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GroundRayOnRoad(benchmark::State& state) { GroundRay(state, false); }
void BM_GroundRayOnLevel(benchmark::State& state) { GroundRay(state, true); }
BENCHMARK(BM_GroundRayOnRoad)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_GroundRayOnLevel)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace
