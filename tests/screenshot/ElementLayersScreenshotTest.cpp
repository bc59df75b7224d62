#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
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
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/Screenshot.h"
#include "scenes/ElementsFactory.h"
#include "scenes/SkinFactory.h"
#include "screenshot/Pixels.h"
#include "screenshot/TestWindow.h"
#include "support/World.h"
#include "visuals/ElementsLibrary.h"
#include "visuals/HeroController.h"
#include "visuals/SkinManager.h"

using namespace engine;
using shots::Image;

namespace {

// The hero's body in the shipped look, close up, with two elements driven straight through its
// hero controller; the picture is saved for a person to look at when STORMSTRIDE_SHOT_DIR is set.
class ElementLayersShot : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shots::StartRenderer(renderer, world.engine));

        std::vector<std::string> errors;
        Looks& looks = Engine::Current().State<Looks>();
        ASSERT_TRUE(looks.Load(STORMSTRIDE_SOURCE_CONTENT, errors));
        ASSERT_TRUE(SkinFactory::LoadFromContent(STORMSTRIDE_SOURCE_CONTENT, skins, errors));
        GameObject::Create("ElementsLibrary").AddComponent<ElementsLibrary>().elementsDataSetup =
            ElementsFactory::LoadCatalogue(STORMSTRIDE_SOURCE_CONTENT, looks, errors);
        ASSERT_TRUE(errors.empty()) << errors.front();

        GameObject& view = GameObject::Create("Camera");
        view.transform().SetPosition({0.f, 1.25f, 3.1f});
        view.transform().SetRotation(Rotation::Euler(8.f, 180.f, 0.f));
        auto& camera = view.AddComponent<Camera>();
        camera.fieldOfView = 40.f;
        camera.backgroundColor = {0.55f, 0.75f, 0.95f, 1.f};
        GameObject& sun = GameObject::Create("Sun");
        sun.transform().SetRotation(Rotation::Euler(40.f, 200.f, 0.f));
        sun.AddComponent<Light>();
    }
    void TearDown() override { shots::StopRenderer(renderer, world.engine); }

    HeroController& Body(std::vector<EElement> elements, float x) {
        std::shared_ptr<const SkinSetup> setup;
        EXPECT_TRUE(skins.TryGetSkin(ESkin::Hero, setup));
        GameObject& body = Instantiate(setup->SkinManager());
        body.transform().SetPosition({x, 0.f, 0.f});
        body.transform().SetRotation(Rotation::Euler(0.f, 20.f, 0.f));
        HeroController& hero = *body.GetComponent<SkinManager>()->heroController;
        hero.Initiate(elements, std::make_shared<std::vector<float>>(std::vector<float>{0.f, 0.f}));
        return hero;
    }

    Image Shot(const char* name) {
        world.Step();
        return shots::Grab(renderer, name);
    }

    test::World world;
    GlRenderer renderer;
    SkinsDataSetup skins;
};

// Stone greys (a little warmed by the fire over them) and bright flame colours, where the bare body
// has neither: its suit is saturated blue, its skin light and its trousers dark.
bool StoneGrey(glm::vec3 c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi - lo < 0.16f && lo > 0.3f && hi < 0.75f;
}
bool FireGlow(glm::vec3 c) { return c.r > 0.85f && c.g > 0.35f && c.g < 0.9f && c.b < 0.35f; }

TEST_F(ElementLayersShot, AHeroWithALitAndALightElementShowsBothLayers) {
    // Left: no elements; right: stone (lit) then fire (light), both full.
    Body({}, 0.55f);
    HeroController& layered = Body({EElement::Stone, EElement::Fire}, -0.55f);
    layered.SetFlame(1.f);
    layered.SetStone(1.f);
    world.Step(240);
    const Image img = Shot("hero_stone_fire.png");
    const int w = img.width, h = img.height;
    // The camera looks back along +z, so the body at -x stands on the picture's right.
    const float bareStone = img.Fraction(0, h / 5, w / 2, h * 9 / 10, StoneGrey);
    const float layeredStone = img.Fraction(w / 2, h / 5, w, h * 9 / 10, StoneGrey);
    const float bareFire = img.Fraction(0, 0, w / 2, h, FireGlow);
    const float layeredFire = img.Fraction(w / 2, 0, w, h, FireGlow);
    EXPECT_GT(layeredStone, bareStone + 0.03f) << layeredStone << " vs " << bareStone;
    EXPECT_GT(layeredFire, bareFire + 0.01f) << layeredFire << " vs " << bareFire;
}

TEST_F(ElementLayersShot, OtherElementsLookOtherwise) {
    HeroController& a = Body({EElement::Ice, EElement::Lightning}, 0.55f);
    HeroController& b = Body({EElement::Wood, EElement::Poison}, -0.55f);
    for (HeroController* hero : {&a, &b}) {
        hero->SetFlame(1.f);
        hero->SetStone(0.8f);
    }
    world.Step(240);
    const Image img = Shot("hero_ice_lightning_wood_poison.png");
    const glm::vec3 left = img.Mean(0, img.height / 4, img.width / 2, img.height * 3 / 4);
    const glm::vec3 right = img.Mean(img.width / 2, img.height / 4, img.width, img.height * 3 / 4);
    // Ice is bluer than wood, wood redder than ice.
    EXPECT_GT(left.b - left.r, right.b - right.r + 0.05f);
}

}  // namespace
