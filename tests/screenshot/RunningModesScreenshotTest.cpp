#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/content/Looks.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/Screenshot.h"
#include "scenes/SkinFactory.h"
#include "screenshot/Pixels.h"
#include "screenshot/TestWindow.h"
#include "support/CharacterWorld.h"
#include "visuals/SkinsLibrary.h"

using namespace engine;
using shots::Image;

namespace {

// Three shipped heroes side by side on a grey floor, watched from the front: one in each running
// mode, with the real controller and clips bringing each into its mode.
class RunningModesShot : public chartest::CharacterTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(shots::StartRenderer(renderer, world.engine));

        std::vector<std::string> errors;
        Looks& looks = Engine::Current().State<Looks>();
        ASSERT_TRUE(looks.Load(STORMSTRIDE_SOURCE_CONTENT, errors)) << errors.front();
        GameObject::Create("SkinsLibrary").AddComponent<SkinsLibrary>().skinsDataSetup =
            SkinFactory::LoadCatalogue(STORMSTRIDE_SOURCE_CONTENT);

        GameObject& floor = GameObject::Create("Floor");
        floor.AddComponent<MeshFilter>().mesh = Mesh::Plane(40.f, 40.f);
        floor.AddComponent<MeshRenderer>().SetSharedMaterial(looks.materials().Get("Road"));
        AddRoad("FloorCollider", 0.f, -20.f, 20.f, -20.f, 20.f);

        GameObject& view = GameObject::Create("Camera");
        view.transform().SetPosition({0.f, 1.9f, 11.f});
        view.transform().SetRotation(Rotation::Euler(4.f, 180.f, 0.f));
        camera = &view.AddComponent<Camera>();
        camera->fieldOfView = 40.f;
        camera->backgroundColor = {0.08f, 0.08f, 0.08f, 1.f};
        GameObject& sun = GameObject::Create("Sun");
        sun.transform().SetRotation(Rotation::Euler(40.f, 200.f, 0.f));
        sun.AddComponent<Light>();
    }
    void TearDown() override { shots::StopRenderer(renderer, world.engine); }

    Character& HeroAt(float x, ECharState state) {
        Character& hero = SpawnHero();
        if (auto* movement = hero.GetComponent<CharMovement>()) movement->SetEnabled(false);
        hero.transform().SetPosition({x, 0.f, 0.f});
        hero.SetState(state);
        return hero;
    }

    Image Shot(const char* name) { return shots::Grab(renderer, name); }

    // Picture rows (from the top) of a point on the floor and of one a metre above it.
    int Row(glm::vec3 world) const {
        return camera->pixelHeight() - 1 - static_cast<int>(camera->WorldToScreenPoint(world).y);
    }
    int Column(glm::vec3 world) const { return static_cast<int>(camera->WorldToScreenPoint(world).x); }

    GlRenderer renderer;
    Camera* camera = nullptr;
};

// The body's colours (red top, blue suit, yellow hair, skin) against the dark background and the
// grey floor and its shadows, which are all unsaturated.
bool BodyColour(glm::vec3 c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi > 0.3f && (hi - lo) / hi > 0.25f;
}

struct Extent {
    int top = -1, bottom = -1;
    int height() const { return bottom - top; }
};
// The first and last rows with body pixels between two columns.
Extent BodyRows(const Image& img, int x0, int x1) {
    Extent e;
    for (int y = 0; y < img.height; ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x)
            if (BodyColour(img.At(x, y))) {
                if (e.top < 0) e.top = y;
                e.bottom = y;
                break;
            }
    return e;
}
float Brightness(glm::vec3 c) { return (c.r + c.g + c.b) / 3.f; }

TEST_F(RunningModesShot, TheGiantStandsFarTallerAndTheFlierFliesOffTheRoadAboveItsShadow) {
    constexpr float kLeft = 1.3f, kRight = -1.3f;  // the camera looks back along +z: -x is on the right
    HeroAt(kLeft, ECharState::Run);
    HeroAt(0.f, ECharState::GiantRun);
    HeroAt(kRight, ECharState::Fly);
    Step(120);  // the cross-fades into the modes take a fraction of a second
    world.Step();
    const Image img = Shot("running_modes.png");

    const auto band = [&](float x) {
        return BodyRows(img, Column({x + 0.6f, 0.f, 0.f}), Column({x - 0.6f, 0.f, 0.f}));
    };
    const Extent runner = band(kLeft), giant = band(0.f), flier = band(kRight);
    ASSERT_GT(runner.height(), 40) << "the runner is not drawn where it stands";
    const float metre = static_cast<float>(Row({kLeft, 0.f, 0.f}) - Row({kLeft, 1.f, 0.f}));

    // Both stand on the floor; the giant reaches half as high again and more.
    EXPECT_NEAR(giant.bottom, runner.bottom, metre * 0.25f);
    EXPECT_GT(giant.height(), runner.height() * 1.5f) << giant.height() << " vs " << runner.height();
    // The flier's lowest point hangs over a metre above the floor, where its shadow stays.
    const int floorRow = Row({kRight, 0.f, 0.f});
    EXPECT_LT(flier.bottom, floorRow - static_cast<int>(metre)) << flier.bottom << " vs floor " << floorRow;
    const int cx = Column({kRight, 0.f, 0.f});
    const float underFlier = Brightness(img.Mean(cx - 4, floorRow - 2, cx + 4, floorRow + 3));
    const int bare = Column({kRight - 0.9f, 0.f, 0.f});
    const float bareFloor = Brightness(img.Mean(bare - 4, floorRow - 2, bare + 4, floorRow + 3));
    EXPECT_LT(underFlier, bareFloor - 0.04f)
        << "no shadow under the flier: " << underFlier << " vs " << bareFloor;
}

}  // namespace
