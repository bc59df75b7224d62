/*
 * Checks how touches, mouse button 0 and named buttons are reported from frame to frame. The
 * fixture registers a scripted source with the engine's input; tests queue events on numbered
 * frames, step the world and compare what was read. Some reads are recorded by a component during
 * Update, others are made directly after a step. The last test pushes events straight into the
 * input and checks that covering the screen empties the ordinary reads while the raw ones carry
 * on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "support/World.h"

using namespace engine;

namespace {

// One frame's reading. Where count is 0 the other fields describe no touch, so the tests look only
// at count for those frames.
struct Sampled {
    int count;
    TouchPhase phase;
    glm::vec2 position;
    glm::vec2 delta;
};

// Reads the touch every frame from Update, as game code does.
struct TouchReader : Component {
    std::vector<Sampled> seen;
    void Update() override {
        Touch t = Input::GetTouch(0);
        seen.push_back({Input::touchCount(), t.phase, t.position, t.deltaPosition});
    }
};

class InputTest : public ::testing::Test {
protected:
    InputTest() { world.engine.input().AddSource(&script); }
    // Unregisters in the destructor body, while both members still exist; script is declared after
    // world and so is destroyed before it.
    ~InputTest() override { world.engine.input().RemoveSource(&script); }
    TouchReader& Reader() { return GameObject::Create("reader").AddComponent<TouchReader>(); }
    test::World world;
    ScriptedInputSource script;
};

TEST_F(InputTest, ADragGoesThroughBeganMovedEndedAndThenNoTouch) {
    TouchReader& r = Reader();
    // Script frames count from 1 and seen from 0, so frame 2 is seen[1]. The 60 units are split
    // over 3 moves of 20, in seen[2] to seen[4], and the lift follows in seen[5].
    script.Drag(2, {100, 100}, {160, 100}, 3);
    world.Step(7);
    ASSERT_EQ(r.seen.size(), 7u);
    EXPECT_EQ(r.seen[0].count, 0);
    EXPECT_EQ(r.seen[1].phase, TouchPhase::Began);
    EXPECT_EQ(r.seen[1].position, glm::vec2(100, 100));
    EXPECT_EQ(r.seen[2].phase, TouchPhase::Moved);
    EXPECT_EQ(r.seen[2].delta, glm::vec2(20, 0));
    EXPECT_EQ(r.seen[4].phase, TouchPhase::Moved);
    EXPECT_EQ(r.seen[4].position, glm::vec2(160, 100));
    EXPECT_EQ(r.seen[5].phase, TouchPhase::Ended);
    EXPECT_EQ(r.seen[5].count, 1);
    EXPECT_EQ(r.seen[6].count, 0);
}

TEST_F(InputTest, ATapWithinOneFrameStillShowsBeganThenEnded) {
    TouchReader& r = Reader();
    script.Pointer(2, PointerEvent::Type::Down, {5, 5});
    // Down and up share frame 2, yet the lift is reported a frame later, so code that polls once a
    // frame still meets both phases.
    script.Pointer(2, PointerEvent::Type::Up, {5, 5});
    world.Step(4);
    EXPECT_EQ(r.seen[1].phase, TouchPhase::Began);
    EXPECT_EQ(r.seen[2].phase, TouchPhase::Ended);
    EXPECT_EQ(r.seen[3].count, 0);
}

TEST_F(InputTest, AHeldTouchThatDoesNotMoveIsStationaryAndMouseButtonsMirrorIt) {
    TouchReader& r = Reader();
    script.Pointer(1, PointerEvent::Type::Down, {5, 5});
    // Down on frame 1 and up on frame 4 leave frames 2 and 3, seen[1] and seen[2], as the held
    // ones.
    script.Pointer(4, PointerEvent::Type::Up, {5, 5});
    world.Step(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    world.Step(1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    world.Step(2);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(r.seen[1].phase, TouchPhase::Stationary);
    EXPECT_EQ(r.seen[2].phase, TouchPhase::Stationary);
}

TEST_F(InputTest, NamedButtonsReportDownHeldAndUpOnTheirFrames) {
    script.Button(2, "Jump", true);
    script.Button(4, "Jump", false);
    world.Step(1);
    EXPECT_FALSE(Input::GetButton("Jump"));
    world.Step(1);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    world.Step(1);
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    world.Step(1);
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_TRUE(script.Finished());
}

}  // namespace

TEST_F(InputTest, ACoveredScreenHidesTheFingerFromTheGameButNotFromTheRawReads) {
    world.engine.input().PushPointer({PointerEvent::Type::Down, {100, 200}});
    world.Step();
    Input::SetCovered(true);
    // No step has run since the cover was set: it acts on the very next read.
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(0.f));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::rawTouchCount(), 1);
    EXPECT_EQ(Input::GetRawTouch(0).position, glm::vec2(100, 200));
    world.engine.input().PushPointer({PointerEvent::Type::Up, {100, 200}});
    world.Step();
    EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "the lift of a hidden finger is hidden too";
    EXPECT_EQ(Input::GetRawTouch(0).phase, TouchPhase::Ended);

    Input::SetCovered(false);
    world.engine.input().PushPointer({PointerEvent::Type::Down, {10, 20}});
    world.Step();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // A new run starts uncovered.
    Input::SetCovered(true);
    world.engine.input().Reset();
    EXPECT_FALSE(Input::IsCovered());
}
