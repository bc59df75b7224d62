/*
 * Checks how materials, renderers and shader globals store and share their values. Property names
 * map to integer ids, and either one reaches the same value. Renderers can share a material until
 * material() is read, which puts a private copy in the slot. Globals live outside materials and
 * end with their engine, so the tests that use globals or game objects create a test::World first.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "support/World.h"

using namespace engine;

namespace {

struct Globals : ::testing::Test {
    // A new world for each test means that it starts with no globals set, which the first checks
    // depend on.
    test::World world;
};

// Needs a live world for the object it creates. The material goes in through SetSharedMaterial, so
// the renderer starts on the shared one and has no instance yet.
MeshRenderer& MakeRenderer(const std::shared_ptr<Material>& shared) {
    GameObject& go = GameObject::Create("thing");
    go.AddComponent<MeshFilter>().mesh = Mesh::Box({1, 1, 1});
    auto& r = go.AddComponent<MeshRenderer>();
    r.SetSharedMaterial(shared);
    return r;
}

}  // namespace

TEST(Shader, PropertyIdsAreStablePerNameAndDistinctAcrossNames) {
    const int a = Shader::PropertyToID("_Layer_Amount_01");
    EXPECT_EQ(a, Shader::PropertyToID("_Layer_Amount_01"));
    EXPECT_NE(a, Shader::PropertyToID("_Layer_Amount_02"));
    EXPECT_NE(a, Shader::PropertyToID("_layer_amount_01"));  // names are case sensitive
    EXPECT_EQ(Shader::PropertyName(a), "_Layer_Amount_01");
    // An id that was never handed out gives an empty name, not an error.
    EXPECT_EQ(Shader::PropertyName(-5), "");
}

TEST(Material, NameAndIdReachTheSameValueAndAbsentValuesReadAsZero) {
    Material m;
    m.SetFloat("_Dissolution", 0.25f);
    EXPECT_FLOAT_EQ(m.GetFloat(Shader::PropertyToID("_Dissolution")), 0.25f);
    m.SetFloat(Shader::PropertyToID("_Dissolution"), 0.5f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Dissolution"), 0.5f);
    // Zero alone can't show whether a value is stored; HasProperty can. Asking it after the read
    // also shows that reading does not create the property.
    EXPECT_FLOAT_EQ(m.GetFloat("_LodFade"), 0.f);
    EXPECT_FALSE(m.HasProperty("_LodFade"));
    EXPECT_EQ(m.GetColor("_StoneCol02"), glm::vec4(0.f));
    EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);

    // A colour and a vector of the same name are one value.
    m.SetColor("_Layer_FirstColor_01", {1, 0.5f, 0, 1});
    EXPECT_EQ(m.GetVector("_Layer_FirstColor_01"), glm::vec4(1, 0.5f, 0, 1));

    m.SetTextureScale("_Layer_Texture_01", {2, 3});
    m.SetTextureOffset("_Layer_Texture_01", {0.5f, 0.25f});
    // Scale and offset share one vector under the texture's name plus "_ST", with scale in x and y
    // and offset in z and w.
    EXPECT_EQ(m.GetVector("_Layer_Texture_01_ST"), glm::vec4(2, 3, 0.5f, 0.25f));
}

TEST(Material, WritesChangeTheVersionAndCopiesAreIndependent) {
    Material m;
    // Versions are only compared for inequality, so nothing here depends on how far a write moves
    // the number.
    auto before = m.version();
    m.SetFloat("_Specular", 1.f);
    EXPECT_NE(m.version(), before);

    Material copy(m);
    EXPECT_NE(copy.id(), m.id());
    copy.SetFloat("_Specular", 2.f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Specular"), 1.f);

    // The target starts with another shader and a property that the source lacks. Copying takes
    // over the source's shader and overwrites or adds its properties, but does not clear the rest.
    Material target(Shader::Unlit);
    target.SetFloat("_Reflectivity", 0.3f);
    target.CopyPropertiesFrom(copy);
    EXPECT_EQ(target.shaderName(), std::string(Shader::Body));
    EXPECT_FLOAT_EQ(target.GetFloat("_Specular"), 2.f);
    EXPECT_FLOAT_EQ(target.GetFloat("_Reflectivity"), 0.3f);  // kept
}

TEST(Renderer, ReadingMaterialMakesAnInstanceOnlyForThatRenderer) {
    test::World world;
    auto shared = std::make_shared<Material>();
    shared->name = "Road";
    shared->SetColor({1, 0, 0, 1});
    MeshRenderer& a = MakeRenderer(shared);
    MeshRenderer& b = MakeRenderer(shared);

    // sharedMaterial never copies.
    EXPECT_EQ(a.sharedMaterial(), shared);

    std::shared_ptr<Material> instance = a.material();
    ASSERT_NE(instance, shared);
    EXPECT_EQ(instance->name, "Road (Instance)");
    EXPECT_EQ(instance->color(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(a.material(), instance) << "the instance is made once";
    EXPECT_EQ(a.sharedMaterial(), instance) << "from then on the renderer's slot holds it";

    // Writing to the instance must leave the shared material red and the other renderer still
    // pointing at it.
    instance->SetColor({0, 1, 0, 1});
    EXPECT_EQ(shared->color(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(b.sharedMaterial(), shared);

    // Assigning a material makes it the renderer's own: no copy of it later.
    auto own = std::make_shared<Material>();
    b.SetMaterial(own);
    EXPECT_EQ(b.material(), own);
}

TEST(Renderer, MaterialsCopiesEverySlotAndAnEmptyRendererGetsADefault) {
    test::World world;
    auto s0 = std::make_shared<Material>(), s1 = std::make_shared<Material>();
    MeshRenderer& r = MakeRenderer(s0);
    // The first and last slots hold the same material on purpose: copies are made per slot, not
    // per distinct material.
    r.SetSharedMaterials({s0, s1, s0});
    const auto& mats = r.materials();
    ASSERT_EQ(mats.size(), 3u);
    EXPECT_NE(mats[0], s0);
    EXPECT_NE(mats[1], s1);
    EXPECT_NE(mats[0], mats[2]) << "each slot gets its own copy";

    GameObject& empty = GameObject::Create("empty");
    auto& e = empty.AddComponent<MeshRenderer>();
    // This has to be read before material(): the shared getter leaves the empty renderer as it is,
    // while material() creates a default and fills one slot with it.
    EXPECT_EQ(e.sharedMaterial(), nullptr);
    EXPECT_NE(e.material(), nullptr);
    EXPECT_EQ(e.sharedMaterials().size(), 1u);
}

TEST(Renderer, WorldBoundsFollowTheTransform) {
    test::World world;
    MeshRenderer& r = MakeRenderer(std::make_shared<Material>());
    r.transform().SetPosition({10, 0, 0});
    r.transform().SetLocalScale({2, 1, 1});
    r.transform().SetEulerAngles({0, 90, 0});
    // Scaling the unit box gives half sizes of 1, 0.5 and 0.5; a quarter turn about y then swaps x
    // and z. The bounds are half sizes along the world axes, not the local ones.
    const Bounds b = r.bounds();
    EXPECT_NEAR(b.center.x, 10.f, 1e-5f);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-5f);  // the long side now lies along z
    EXPECT_NEAR(b.extents.z, 1.f, 1e-5f);
}

TEST_F(Globals, GlobalsAreSharedReadAsDefaultsWhenAbsentAndBumpTheVersion) {
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_PPExposure"), 0.f);
    float out = 5.f;
    EXPECT_FALSE(Shader::TryGetGlobalFloat(Shader::PropertyToID("_PPExposure"), out));

    const auto v0 = Shader::globalsVersion();
    Shader::SetGlobalFloat("_PPExposure", 1.25f);
    Shader::SetGlobalColor("_IndirectLight", {0.5f, 0.5f, 0.5f, 1});
    auto tex = Texture2D::Solid({1, 1, 1, 1});
    Shader::SetGlobalTexture("_ReflectionTex", tex);
    EXPECT_NE(Shader::globalsVersion(), v0);

    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(Shader::PropertyToID("_PPExposure")), 1.25f);
    // A colour global can be read back as a vector, as on a material.
    EXPECT_EQ(Shader::GetGlobalVector("_IndirectLight"), glm::vec4(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Shader::GetGlobalTexture("_ReflectionTex"), tex);
    EXPECT_TRUE(Shader::TryGetGlobalFloat(Shader::PropertyToID("_PPExposure"), out));
    EXPECT_FLOAT_EQ(out, 1.25f);

    // A global of one kind is not a global of another.
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_IndirectLight"), 0.f);

    Shader::ClearGlobals();
    EXPECT_FALSE(Shader::TryGetGlobalFloat(Shader::PropertyToID("_PPExposure"), out));
}

TEST(ShaderGlobals, ANewEngineStartsWithoutTheLastOnesGlobals) {
    // The id is taken before any engine exists and is used with both of them below.
    const int exposure = Shader::PropertyToID("_PPExposure");
    std::uint64_t version = 0;
    {
        // The inner scope destroys the first engine before the second is built; only the id and
        // the version number outlive it.
        test::World world;
        Shader::SetGlobalFloat(exposure, 2.f);
        version = Shader::globalsVersion();
    }
    test::World world;
    float out = 0.f;
    EXPECT_FALSE(Shader::TryGetGlobalFloat(exposure, out));
    EXPECT_EQ(Shader::PropertyToID("_PPExposure"), exposure) << "names keep their ids across engines";
    // Both engines make one identical write. A counter that restarted with the engine would reach
    // the same number again, and a cache that compares versions would take its old values for
    // current ones.
    Shader::SetGlobalFloat(exposure, 2.f);
    EXPECT_NE(Shader::globalsVersion(), version)
        << "a renderer's cache of the last engine's globals is stale";
}
