/*
 * Plays scripted finger events into a small engine world and checks the sideways axis values and
 * attack requests that CharInput raises. Events go from the scripted source through the engine's
 * input to CharInput, which reports to a Listener that records them. The reading happens in the
 * AfterUpdated phase of the GameEventManager, so a FrameHub has to exist or the phase has to be
 * raised by hand. The table test builds a fresh world for each case, so nothing carries over
 * between scripts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/CharInput.h"
#include "character/PlayerControllerFixture.h"
#include "platform/core/Engine.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/Screen.h"
#include "support/World.h"

using engine::PointerEvent;
using Type = engine::PointerEvent::Type;

namespace {

// What the finger reader said, frame by frame.
class Listener : public engine::Component {
public:
    std::vector<float> axes;
    int attacks = 0;
    void OnAxis(float axis) { axes.push_back(axis); }
    void OnAttack() { ++attacks; }
};

struct FingerWorld {
    FingerWorld() {
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
        world.engine.input().AddSource(&finger);
        engine::GameObject::Create("hub driver").AddComponent<controltest::FrameHub>();
        input = &engine::GameObject::Create("input").AddComponent<CharInput>();
        listener = &engine::GameObject::Create("listener").AddComponent<Listener>();
        input->OnMoveAxis.Add(listener, &Listener::OnAxis);
        input->OnAttacking.Add(listener, &Listener::OnAttack);
    }
    // Members are destroyed in reverse order, so finger goes before world. The engine was given
    // its address and has to let go of it here, while both still exist.
    ~FingerWorld() { world.engine.input().RemoveSource(&finger); }

    // x as a fraction of the 540-pixel screen width.
    static glm::vec2 At(float x) { return {x * engine::Screen::kDefaultWidth, 300.f}; }

    test::World world;
    engine::ScriptedInputSource finger;
    CharInput* input = nullptr;
    Listener* listener = nullptr;
};

// One scripted event: the frame it happens in, and x as a fraction of the screen width, which At()
// turns into pixels.
struct Step {
    int frame;
    Type type;
    float x;
};

TEST(CharInput, TurnsTheFirstTouchIntoSidewaysMotionAndAttackRequests) {
    struct Case {
        const char* name;
        std::vector<Step> script;
        std::vector<float> axes;  // one per frame while the finger is down, and a 0 on release
        int attacks;
    };
    // An axis value is the previous x minus the current one. Going 0.5, 0.6, 0.75 gives 0 on the
    // first frame, then -0.1 and -0.15. The release sends a plain 0 even if the finger moved:
    // lifting at 0.2 after 0.25 does not add 0.05.
    const Case cases[] = {
        {"a tap sends 0 while down, a final 0 and one attack",
         {{2, Type::Down, 0.5f}, {3, Type::Up, 0.5f}},
         {0.f, 0.f},
         1},
        {"a tap held still for frames sends zeros",
         {{2, Type::Down, 0.3f}, {5, Type::Up, 0.3f}},
         {0.f, 0.f, 0.f, 0.f},
         1},
        {"moving right is negative, in screen widths, per frame",
         {{2, Type::Down, 0.5f}, {3, Type::Move, 0.6f}, {4, Type::Move, 0.75f}, {5, Type::Up, 0.75f}},
         {0.f, -0.1f, -0.15f, 0.f},
         1},
        {"moving left is positive",
         {{2, Type::Down, 0.5f}, {3, Type::Move, 0.25f}, {4, Type::Up, 0.2f}},
         {0.f, 0.25f, 0.f},
         1},
        {"a second finger is ignored: no attack, no jump to where it landed",
         {{2, Type::Down, 0.5f}, {3, Type::Down, 0.1f}, {4, Type::Move, 0.6f}, {5, Type::Up, 0.6f}},
         {0.f, 0.f, -0.1f, 0.f},
         1},
        {"every new touch is an attack request",
         {{2, Type::Down, 0.5f}, {3, Type::Up, 0.5f}, {5, Type::Down, 0.2f}, {6, Type::Up, 0.2f}},
         {0.f, 0.f, 0.f, 0.f},
         2},
        {"a touch the system cancels ends like a lifted one, with no jolt afterwards",
         {{2, Type::Down, 0.8f}, {3, Type::Move, 0.7f}, {4, Type::Cancel, 0.7f}},
         {0.f, 0.1f, 0.f},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FingerWorld w;
        for (const Step& s : c.script) w.finger.Pointer(s.frame, s.type, FingerWorld::At(s.x));
        // The last scripted event is in frame 6, so ten frames leave room for a stray report after
        // the release, which would break the size check.
        w.world.Step(10);
        // The loop below indexes the recorded values by the expected count, so a mismatch has to
        // end the test here.
        ASSERT_EQ(w.listener->axes.size(), c.axes.size());
        for (std::size_t i = 0; i < c.axes.size(); ++i)
            EXPECT_NEAR(w.listener->axes[i], c.axes[i], 1e-6f) << i;
        EXPECT_EQ(w.listener->attacks, c.attacks);
    }
}

TEST(CharInput, ReadsTheTouchAfterTheFrameUpdateOfTheHub) {
    FingerWorld w;
    // The reader has no frame work of its own: without the hub's AfterUpdated it says nothing.
    w.world.Step();
    engine::Destroy(*engine::FindObjectOfType<controltest::FrameHub>());
    w.finger.Tap(3, FingerWorld::At(0.5f));
    w.world.Step(4);
    EXPECT_TRUE(w.listener->axes.empty());
    EXPECT_EQ(w.listener->attacks, 0);

    // Raised by hand in the frame the touch began, the phase delivers it.
    w.finger.Pointer(w.world.engine.time().frameCount + 1, Type::Down, FingerWorld::At(0.4f));
    w.world.Step();
    GameEventManager::Instance().OnAfterUpdated();
    EXPECT_EQ(w.listener->attacks, 1);
    ASSERT_EQ(w.listener->axes.size(), 1u);
}

TEST(CharInput, LeavesTheHubWhenDestroyed) {
    FingerWorld w;
    w.world.Step();
    GameEventManager& hub = GameEventManager::Instance();
    // Counted after a first frame and compared relatively, so other subscribers to the hub don't
    // affect the result.
    const std::size_t subscribed = hub.AfterUpdated.Count();
    engine::Destroy(w.input->gameObject());
    w.world.Step();
    EXPECT_EQ(hub.AfterUpdated.Count(), subscribed - 1);
}

}  // namespace
