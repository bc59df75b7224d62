/*
 * Runs one engine inside another and compares what each sees of settings that are reached through
 * static calls. Look gathers those settings into a Seen for whichever engine is current: the outer
 * world before, the inner one while it lives, and the outer again once the inner is destroyed. The
 * last test has no world at all and checks that reads then give defaults and that writes are
 * dropped.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/OstrelWrapper.h"
#include "character/FollowTransform.h"
#include "character/Proto_02Input.h"
#include "hud/CanvasManager.h"
#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Version.h"
#include "platform/ui/Canvas.h"
#include "scenes/GeneratedIcons.h"
#include "support/World.h"
#include "visuals/VFXLayer.h"

using namespace engine;

namespace {

// What one run sets for itself, seen from that run.
struct Seen {
    Canvas* canvas;
    Transform* vfxLayer;
    float cameraAngle;
    Proto_02::Input* input;
    std::string rewardedWatching;
    float lastAddTime;
    std::size_t disabledAds;
    std::string version;
    std::filesystem::path dataPath;
    float timeScale;
    float draw;
    const Sprite* fireIcon;
};

// Taking a snapshot is not free of effects: it draws one number from Random, so two looks at the
// same engine differ in draw by one step of the sequence.
Seen Look() {
    return {CanvasManager::mainCanvas(),
            VFXLayer::LayerTransform(),
            FollowTransform::CameraAngle(),
            Proto_02::Input::instance(),
            OstrelWrapper::rewardedWatching(),
            OstrelWrapper::LastAddTime(),
            OstrelWrapper::DisabledAds().size(),
            Application::version(),
            Application::persistentDataPath(),
            Time::timeScale(),
            Random::value(),
            GeneratedIcons::Element(EElement::Fire).get()};
}

// An engine made while another runs (as a test, a tool or a second run would) must see none of what
// the first one set: each of these was once a process-wide value that leaked into the next engine.
TEST(FreshEngine, AnEngineInsideAnotherSeesNoneOfItsStateAndLeavesItsOwn) {
    test::World outer;
    GameObject& hud = GameObject::Create("hud");
    hud.AddComponent<Canvas>();
    hud.AddComponent<CanvasManager>();
    auto& layer = GameObject::Create("vfx").AddComponent<VFXLayer>();
    layer.Initiate(nullptr);
    GameObject& camera = GameObject::Create("camera");
    camera.transform().SetEulerAngles({0.f, 30.f, 0.f});
    camera.AddComponent<FollowTransform>();
    GameObject::Create("input").AddComponent<Proto_02::Input>();
    OstrelWrapper::rewardedWatching() = "ad_rewarded_revive";
    OstrelWrapper::LastAddTime() = 12.f;
    OstrelWrapper::DisabledAds().push_back("ad_interstitial_start");
    Application::SetVersionForTests("0.0.1");
    Application::SetPersistentDataPath("/nowhere/run");
    Time::SetTimeScale(0.25f);
    Random::InitState(991);
    const Seen before = Look();
    // Without these the null checks on the inner engine would pass even if the outer one had never
    // set anything.
    ASSERT_NE(before.canvas, nullptr);
    ASSERT_NE(before.vfxLayer, nullptr);
    ASSERT_NE(before.input, nullptr);

    // Declared outside the block so the values survive the inner world, whose end makes the outer
    // engine current again.
    Seen fresh{};
    {
        test::World inner;
        fresh = Look();
    }
    EXPECT_EQ(fresh.canvas, nullptr);
    EXPECT_EQ(fresh.vfxLayer, nullptr);
    EXPECT_EQ(fresh.cameraAngle, 0.f);
    EXPECT_EQ(fresh.input, nullptr);
    EXPECT_EQ(fresh.rewardedWatching, "");
    EXPECT_EQ(fresh.lastAddTime, 0.f);
    // A new engine starts with one disabled ad. The outer one added another, hence 2 further down;
    // a leak would show 2 here as well.
    EXPECT_EQ(fresh.disabledAds, 1u);
    EXPECT_EQ(fresh.version, STORMSTRIDE_VERSION);
    EXPECT_EQ(fresh.dataPath, "");
    EXPECT_EQ(fresh.timeScale, 1.f);
    // The two pointers are compared as addresses and not followed, since the inner sprite no
    // longer exists.
    EXPECT_NE(fresh.fireIcon, before.fireIcon);  // its own atlas, gone with it
    {
        test::World unseeded;
        EXPECT_EQ(Random::value(), fresh.draw) << "every engine starts from the same seed";
    }

    // The outer engine still has all of its own, the draws going on from where they were.
    const Seen after = Look();
    EXPECT_EQ(after.canvas, before.canvas);
    EXPECT_EQ(after.vfxLayer, before.vfxLayer);
    EXPECT_FLOAT_EQ(after.cameraAngle, 30.f);
    EXPECT_EQ(after.input, before.input);
    EXPECT_EQ(after.rewardedWatching, "ad_rewarded_revive");
    EXPECT_EQ(after.lastAddTime, 12.f);
    EXPECT_EQ(after.disabledAds, 2u);
    EXPECT_EQ(after.version, "0.0.1");
    EXPECT_EQ(after.dataPath, "/nowhere/run");
    EXPECT_EQ(after.timeScale, 0.25f);
    EXPECT_EQ(after.fireIcon, before.fireIcon);
    // Look drew the first number after the seed into before.draw and the second into after.draw.
    // Seeding again and discarding one draw must therefore reach after.draw, unless the inner
    // engine had used up numbers of the outer sequence.
    Random::InitState(991);
    Random::value();
    EXPECT_EQ(Random::value(), after.draw);
}

TEST(FreshEngine, WithNoEngineRunningTimeReadsAFreshClockAndKeepsNoChange) {
    // No test::World is made in this test, so the setters have no engine to write to and the
    // getters answer with defaults.
    Time::SetTimeScale(0.5f);
    Time::SetFixedDeltaTime(0.1f);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(Time::frameCount(), 0);
    LogCapture log;
    Application::SetPersistentDataPath("/nowhere");
    EXPECT_EQ(Application::persistentDataPath(), "");
    EXPECT_TRUE(log.Contains("no engine")) << "a setting with nowhere to go is said so";
}

}  // namespace
