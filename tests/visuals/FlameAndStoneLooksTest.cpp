/*
 * Drives a flame controller and a stone controller through frames of a test world and reads the
 * results back from materials, effects and child transforms. Each fixture configures its
 * controller inside a BuildScope; a test then sets the amount, steps the world and compares. Both
 * controllers are also held to leaving materials alone while the amount stays the same.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/math/AnimationCurve.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "support/World.h"
#include "visuals/CharFlameController.h"
#include "visuals/CharStoneController.h"
#include "visuals/IAmount.h"

using namespace engine;

namespace {

// Hangs a box mesh under the parent and gives its renderer separate Material instances, so a write
// to one slot can't show up in another.
MeshRenderer& Drawn(GameObject& parent, int materials) {
    GameObject& go = GameObject::Create("Mesh");
    go.transform().SetParent(&parent.transform(), false);
    go.AddComponent<MeshFilter>().mesh = Mesh::Box(glm::vec3(1.f));
    auto& renderer = go.AddComponent<MeshRenderer>();
    std::vector<std::shared_ptr<Material>> list;
    for (int i = 0; i < materials; ++i) list.push_back(std::make_shared<Material>());
    renderer.SetSharedMaterials(list);
    return renderer;
}

// Any effect driven by an amount.
class Glow : public Component, public IAmount {
public:
    float Amount() const override { return value; }
    void SetAmount(float v) override {
        value = v;
        ++writes;
    }
    float value = -1.f;
    // Counts repeated values too, which lets a test catch redundant writes that value alone would
    // hide.
    int writes = 0;
};

// Members initialise in declaration order: the world first, then root, which both Drawn calls need
// as a parent. Two renderers with two materials and one cover several slots as well as several
// renderers.
struct FlameLook : ::testing::Test {
    test::World world;
    GameObject& root = GameObject::Create("Torch");
    MeshRenderer& first = Drawn(root, 2);
    MeshRenderer& second = Drawn(root, 1);
    GameObject& effect = GameObject::Create("Flames");
    Glow& glow = effect.AddComponent<Glow>();
    CharFlameController* flame = nullptr;

    void SetUp() override {
        BuildScope scope;
        flame = &root.AddComponent<CharFlameController>();
        flame->renderers = {Ref<Renderer>(&first), Ref<Renderer>(&second)};
        flame->vfxs = {Ref<GameObject>(&effect)};
        // Halves the amount: 0.5 comes out as 0.25, the middle of the colour range 0 to 0.5 set
        // below.
        flame->amountCurve = AnimationCurve::Linear(0.f, 0.f, 1.f, 0.5f);
        flame->stoneColorRange = {0.f, 0.5f};
        flame->minStoneColor = {0.2f, 0.2f, 0.2f, 1.f};
        flame->maxStoneColor = {1.f, 0.4f, 0.f, 1.f};
    }
    // Lists the first renderer's two slots, then the second's one. It asks the renderers on each
    // call, so materials replaced by the controller are picked up.
    std::vector<std::shared_ptr<Material>> Materials() {
        auto list = first.sharedMaterials();
        list.push_back(second.sharedMaterial());
        return list;
    }
};

TEST_F(FlameLook, TheCurvedAmountLightsEveryMaterialAndEffect) {
    flame->amount = 0.5f;
    world.Step();
    for (const auto& m : Materials()) {
        EXPECT_FLOAT_EQ(m->GetFloat("_Layer_Amount_01"), 0.25f);
        // Half way through the colour range.
        EXPECT_EQ(m->GetColor("_StoneCol02"), glm::vec4(0.6f, 0.3f, 0.1f, 1.f));
    }
    EXPECT_FLOAT_EQ(glow.value, 0.25f);
    // The renderers wear materials of their own, not the shared ones they were given.
    EXPECT_EQ(Materials().size(), 3u);
    EXPECT_NE(Materials()[0], Materials()[1]);

    flame->SetFireVfxEnable(false);
    EXPECT_FALSE(effect.activeSelf());
}

TEST_F(FlameLook, AnUnchangedAmountCostsNoMaterialWrites) {
    flame->amount = 0.8f;
    world.Step();
    std::vector<std::uint64_t> versions;
    for (const auto& m : Materials()) versions.push_back(m->version());
    world.Step(5);
    for (std::size_t i = 0; i < versions.size(); ++i) EXPECT_EQ(Materials()[i]->version(), versions[i]);
    // Six steps at the same amount add up to one write, made on the first.
    EXPECT_EQ(glow.writes, 1);
    flame->amount = 0.9f;
    world.Step();
    EXPECT_NE(Materials()[0]->version(), versions[0]);
    EXPECT_EQ(glow.writes, 2);
}

struct StoneLook : ::testing::Test {
    test::World world;
    GameObject& root = GameObject::Create("Statue");
    MeshRenderer& body = Drawn(root, 1);
    GameObject& piece = GameObject::Create("Piece");
    GameObject& early = GameObject::Create("Early");
    CharStoneController* stone = nullptr;

    void SetUp() override {
        BuildScope scope;
        stone = &root.AddComponent<CharStoneController>();
        stone->renderers = {Ref<Renderer>(&body)};
        stone->range = {0.f, 0.5f};
        // Each entry pairs a transform with the stretch of the amount over which it grows from 0
        // to full scale.
        stone->objects = {{Ref<Transform>(&piece.transform()), {0.5f, 1.f}},
                          {Ref<Transform>(&early.transform()), {0.f, 0.25f}}};
    }
};

TEST_F(StoneLook, PiecesGrowOverTheirOwnRangeAndTheCoverOverTheLooks) {
    struct Case {
        float amount, piece, early, cover;
    };
    const Case cases[] = {
        {0.f, 0.f, 0.f, 0.f},    {0.3f, 0.f, 1.f, 0.6f}, {0.5f, 0.f, 1.f, 1.f},
        {0.75f, 0.5f, 1.f, 1.f}, {1.f, 1.f, 1.f, 1.f},   {0.1f, 0.f, 0.4f, 0.2f},
    };
    // One controller runs through the cases in order, and the last drops from 1 back to 0.1, so
    // shrinking is covered too. There early is at 0.1 / 0.25 = 0.4 and the cover at 0.1 / 0.5 =
    // 0.2. At 0.75 piece is at (0.75 - 0.5) / 0.5 = 0.5, while the cover is held at 1.
    for (const Case& c : cases) {
        stone->amount = c.amount;
        world.Step();
        EXPECT_NEAR(piece.transform().localScale().x, c.piece, 1e-5f) << c.amount;
        EXPECT_EQ(piece.transform().localScale().x, piece.transform().localScale().z) << c.amount;
        EXPECT_NEAR(early.transform().localScale().y, c.early, 1e-5f) << c.amount;
        EXPECT_NEAR(body.sharedMaterial()->GetFloat("_LayerLit_Amount_01"), c.cover, 1e-5f) << c.amount;
    }
}

TEST_F(StoneLook, AnUnchangedAmountCostsNoMaterialWrites) {
    stone->amount = 0.4f;
    world.Step();
    const auto version = body.sharedMaterial()->version();
    piece.transform().SetLocalScale(glm::vec3(3.f));  // left as it is until the amount moves
    world.Step(5);
    EXPECT_EQ(body.sharedMaterial()->version(), version);
    EXPECT_EQ(piece.transform().localScale(), glm::vec3(3.f));
}

}  // namespace
