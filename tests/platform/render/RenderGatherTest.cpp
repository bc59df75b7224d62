/*
 * Builds small scenes in a test::World and checks what the renderer gets to work with: which
 * components count as enabled, in what order they are listed, and which boxes a camera ends up
 * seeing. Objects are made first, then RenderGather::Gather is called, and only then are its lists
 * read or handed on to CollectVisible. Expected lists hold component addresses, so one comparison
 * covers both membership and order. The world is declared ahead of the gather and the references
 * into the scene, so it is destroyed after them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/EnabledComponents.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderGather.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIEventSystem.h"
#include "support/World.h"

using namespace engine;

namespace {

// Gives back the renderer because the tests identify a box by that address. The reference belongs
// to the new object and is good only while that object lives. The mesh is a unit box centred on
// the given position, so it reaches 0.5 to each side.
MeshRenderer& Box(const char* name, glm::vec3 at, int layer = 0) {
    GameObject& go = GameObject::Create(name);
    go.SetLayer(layer);
    go.transform().SetPosition(at);
    go.AddComponent<MeshFilter>().mesh = Mesh::Box({1, 1, 1});
    return go.AddComponent<MeshRenderer>();
}

// Drops the distance and pixel size, leaving identity and order to be compared in a single
// expectation.
std::vector<const Renderer*> Drawn(const std::vector<RenderGather::Visible>& visible) {
    std::vector<const Renderer*> out;
    for (const auto& v : visible) out.push_back(v.renderer);
    return out;
}

}  // namespace

// Every way a component stops or starts counting, and the creation order the lists keep through it:
// a component enabled again goes back to its place, not to the end.
TEST(EnabledComponents, FollowEnablingActivationAndDestructionInCreationOrder) {
    test::World world;
    MeshRenderer& a = Box("a", {0, 0, 5});
    MeshRenderer& b = Box("b", {0, 0, 5});
    MeshRenderer& c = Box("c", {0, 0, 5});
    GameObject& parent = GameObject::Create("parent");
    c.transform().SetParent(&parent.transform());
    RenderGather gather;
    // Gathers afresh on each call and, through the plain auto return type, hands back a copy, so a
    // later Gather cannot change a result already taken.
    auto renderers = [&] {
        gather.Gather();
        return gather.renderers();
    };
    using List = std::vector<const Renderer*>;
    EXPECT_EQ(renderers(), (List{&a, &b, &c}));

    a.SetEnabled(false);
    EXPECT_EQ(renderers(), (List{&b, &c}));
    a.SetEnabled(true);
    EXPECT_EQ(renderers(), (List{&a, &b, &c})) << "re-enabled, a goes back before b";

    parent.SetActive(false);
    EXPECT_EQ(renderers(), (List{&a, &b})) << "a deactivated parent takes its children out";
    parent.SetActive(true);
    EXPECT_EQ(renderers(), (List{&a, &b, &c}));

    Destroy(b.gameObject());
    EXPECT_EQ(renderers(), (List{&a, &b, &c})) << "a destroyed object still draws in its last frame";
    // The step carries out the pending destruction. From here on b refers to a dead object and
    // must not appear in an expected list.
    world.Step();
    EXPECT_EQ(renderers(), (List{&a, &c}));

    // Made inside a build scope, a renderer counts from the moment the scope closes.
    {
        BuildScope scope;
        Box("d", {0, 0, 5});
        // The two are a and c; d already exists but is held back while the scope is open.
        EXPECT_EQ(renderers().size(), 2u);
    }
    EXPECT_EQ(renderers().size(), 3u);

    // Many removed at once (a scene unloading) close up in one go and keep the order of the rest.
    std::vector<MeshRenderer*> many;
    for (int i = 0; i < 40; ++i) many.push_back(&Box("many", {0, 0, 5}));
    // Of the 40 boxes, the 14 whose index is a multiple of three (0, 3, ... 39) stay. Together
    // with a, c and d that makes the 17 expected below.
    for (int i = 0; i < 40; ++i)
        if (i % 3 != 0) DestroyImmediate(many[static_cast<std::size_t>(i)]->gameObject());
    const List& after = renderers();
    ASSERT_EQ(after.size(), 3u + 14u);
    // Instance ids are taken to grow as objects are made, so strictly rising ids show both
    // creation order and the absence of duplicates.
    for (std::size_t i = 1; i < after.size(); ++i)
        EXPECT_LT(after[i - 1]->GetInstanceID(), after[i]->GetInstanceID()) << "at " << i;
}

TEST(EnabledComponents, EachEngineHasItsOwnAndANewOneStartsEmpty) {
    {
        test::World world;
        Box("a", {0, 0, 5});
        GameObject::Create("cam").AddComponent<Camera>();
        // Shows that the first world really had a main camera; without this the null check in the
        // second world could pass for the wrong reason.
        ASSERT_NE(Camera::main(), nullptr);
    }
    test::World world;
    EXPECT_EQ(Camera::main(), nullptr);
    // With no renderer made in this world, Find is expected to give null, so a caller has to check
    // its result.
    EXPECT_EQ(EnabledComponents<Renderer>::Find(), nullptr);
}

TEST(RenderGather, CamerasSplitByTargetInDepthOrderAndTheFirstDirectionalLightLights) {
    test::World world;
    // The return type has to be spelled out: plain auto deduction would drop the reference, and
    // the addresses compared below would not be those of the real components.
    auto camera = [](const char* name, float depth, bool texture) -> Camera& {
        Camera& c = GameObject::Create(name).AddComponent<Camera>();
        c.depth = depth;
        if (texture) c.targetTexture = std::make_shared<RenderTexture>(8, 8);
        return c;
    };
    // Made in an order that differs from depth order. Sorting the on-screen depths 2, -1, 2 gives
    // back, top, tie, while capture goes to the other list because it has a target texture,
    // whatever its depth.
    Camera& top = camera("top", 2, false);
    Camera& capture = camera("capture", 5, true);
    Camera& back = camera("back", -1, false);
    Camera& tie = camera("tie", 2, false);
    Light& off = GameObject::Create("off").AddComponent<Light>();
    Light& sun = GameObject::Create("sun").AddComponent<Light>();
    GameObject::Create("second sun").AddComponent<Light>();
    // off was made first, so disabling it shows that the pick is the first enabled light. No light
    // here sets its type, so the test leans on the default one being accepted.
    off.SetEnabled(false);

    RenderGather gather;
    gather.Gather();
    EXPECT_EQ(gather.offscreen(), (std::vector<Camera*>{&capture}));
    EXPECT_EQ(gather.onscreen(), (std::vector<Camera*>{&back, &top, &tie}))
        << "equal depths keep creation order";
    EXPECT_EQ(gather.light(), &sun);

    ParticleSystem& sparks = GameObject::Create("sparks").AddComponent<ParticleSystem>();
    gather.Gather();
    EXPECT_EQ(gather.particleSystems(), (std::vector<ParticleSystem*>{&sparks}));
}

TEST(RenderGather, ACameraSeesWhatIsInItsFrustumOnItsLayersWithAMesh) {
    test::World world;
    Camera& cam = GameObject::Create("cam").AddComponent<Camera>();
    cam.targetTexture = std::make_shared<RenderTexture>(540, 1170);  // the aspect, whatever the screen
    // Clears bit 3 only. Layer n is tested against bit n, so the box on layer 3 is left out
    // although it stands exactly where the visible one does.
    cam.cullingMask = ~(1 << 3);
    MeshRenderer& ahead = Box("ahead", {0, 0, 10});
    Box("behind", {0, 0, -10});
    Box("far to the side", {100, 0, 10});
    Box("hidden layer", {0, 0, 10}, 3);
    // Spans z from 0 to 1 with the camera at the origin, so it crosses the near plane. It must be
    // kept even though part of it lies outside the frustum.
    MeshRenderer& straddling = Box("straddling the edge", {0, 0, 0.5f});
    GameObject::Create("no mesh").AddComponent<MeshRenderer>();
    Box("beyond the far plane", {0, 0, 2000});

    RenderGather gather;
    gather.Gather();
    const glm::mat4 proj = cam.projectionMatrix();
    const glm::mat4 viewProj = proj * cam.worldToCameraMatrix();
    const auto& visible = gather.CollectVisible(cam, viewProj, proj, 540, 1170);
    EXPECT_EQ(Drawn(visible), (std::vector<const Renderer*>{&ahead, &straddling}));
    ASSERT_EQ(visible.size(), 2u);
    EXPECT_NEAR(visible[0].distance, 100.f, 1e-3f) << "squared distance to the bounds centre";
    // The bounding radius is √0.75 ≈ 0.866 and the centre is only 0.5 ahead, so the nearest depth
    // comes out at about -0.37. No finite size can be projected from that, hence the full-size
    // value.
    EXPECT_EQ(visible[1].pixelsAcross, RenderGather::kFullSize) << "the camera is inside its bounds' reach";
    // Half a unit box (its longest half side) under a 60° vertical view 1170 pixels tall, taken at the
    // box's nearest depth: 0.5 · 1170 / (tan 30° · (10 − √0.75)) pixels.
    EXPECT_NEAR(visible[0].pixelsAcross, 0.5f * 1170.f / (0.57735f * (10.f - 0.866f)), 0.5f);
}

TEST(EnabledComponents, CanvasesAndTheEventSystemAreFoundWithoutAScan) {
    test::World world;
    EXPECT_EQ(UIEventSystem::current(), nullptr);
    UIEventSystem& first = GameObject::Create("events").AddComponent<UIEventSystem>();
    UIEventSystem& second = GameObject::Create("events 2").AddComponent<UIEventSystem>();
    EXPECT_EQ(UIEventSystem::current(), &first);
    // Deactivates the whole object, not just the component; the next event system in creation
    // order takes over.
    first.gameObject().SetActive(false);
    EXPECT_EQ(UIEventSystem::current(), &second);
    first.gameObject().SetActive(true);
    EXPECT_EQ(UIEventSystem::current(), &first) << "the first made acts again";

    Canvas& a = GameObject::Create("a").AddComponent<Canvas>();
    Canvas& b = GameObject::Create("b").AddComponent<Canvas>();
    Canvas& c = GameObject::Create("c").AddComponent<Canvas>();
    // Although made last, c moves to the front by its lower order, while a and b share the default
    // order and stay as created.
    c.SetSortingOrder(-1);
    EXPECT_EQ(Canvas::RootCanvasesInDrawOrder(), (std::vector<Canvas*>{&c, &a, &b}));
    a.SetEnabled(false);
    EXPECT_EQ(Canvas::RootCanvasesInDrawOrder(), (std::vector<Canvas*>{&c, &b}));
}
