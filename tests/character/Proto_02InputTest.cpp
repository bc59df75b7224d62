/*
 * Plays a scripted finger into Proto_02::Input and checks what its listeners hear and where the
 * on-screen stick is drawn. StickWorld builds the scene; DragTo and Release queue pointer events
 * for coming frame numbers and then step the world, so events have to be queued before the step
 * that reaches their frame. StickLog records the callbacks, and the tests compare the latest ones
 * with figures worked out from kRadius. Release lifts the finger at lastAt, which DragTo leaves
 * untouched, so a test that needs the lift elsewhere sets it first.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "character/PlayerControllerFixture.h"
#include "character/Proto_02Input.h"
#include "character/VirtualStick.h"
#include "hud/CanvasManager.h"
#include "platform/core/Engine.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransformUtility.h"
#include "support/World.h"

using Type = engine::PointerEvent::Type;

namespace {

// Has to stay equal to the virtualStickSize set in StickWorld times the screen width, because
// expected deflections are pixel offsets divided by this value: 54 / 108 = 0.5.
constexpr float kRadius = 0.2f * engine::Screen::kDefaultWidth;  // 108 px: one stick unit
const glm::vec2 kStart{200.f, 500.f};

class StickLog : public engine::Component {
public:
    std::vector<glm::vec3> moves;
    std::vector<glm::vec3> deltas;
    int starts = 0;
    int stops = 0;
    void OnMove(glm::vec3 v) { moves.push_back(v); }
    void OnDelta(glm::vec3 d) { deltas.push_back(d); }
    void OnStart() { ++starts; }
    void OnStop() { ++stops; }
};

// The main canvas (scaled: half a canvas unit per pixel would show any unit mix-up) with its
// helpers layer, and a stick reader set up as a level would.
struct StickWorld {
    // The canvas and its helpers layer are built in a scope that closes before the input is
    // created. The listeners are attached before the first step, so nothing reported from then on
    // is missed. With withLayer false, canvas stays null.
    explicit StickWorld(bool withLayer = true, EasingFunctions curve = EasingFunctions::Linear) {
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
        world.engine.input().AddSource(&finger);
        if (withLayer) {
            engine::BuildScope scope;
            engine::GameObject& go = engine::GameObject::Create("main canvas");
            canvas = &go.AddComponent<engine::Canvas>();
            go.AddComponent<engine::CanvasScaler>();
            auto& manager = go.AddComponent<CanvasManager>();
            engine::GameObject& helpers = engine::GameObject::Create("ui helpers");
            helpers.transform().SetParent(&go.transform(), false);
            auto& layer = helpers.AddComponent<engine::RectTransform>();
            layer.SetAnchors({0.f, 0.f}, {1.f, 1.f});
            layer.SetSizeDelta({0.f, 0.f});
            manager.uiHelpersLayer = &layer;
        }
        {
            engine::BuildScope scope;
            engine::GameObject& go = engine::GameObject::Create("stick input");
            input = &go.AddComponent<Proto_02::Input>();
            input->virtualStickTemplate = VirtualStick::Template();
            input->virtualStickSize = 0.2f;
            input->inputFunction = curve;
            log = &go.AddComponent<StickLog>();
        }
        input->OnMove.Add(log, &StickLog::OnMove);
        input->OnMoveDelta.Add(log, &StickLog::OnDelta);
        input->OnStartMoving.Add(log, &StickLog::OnStart);
        input->OnStopMoving.Add(log, &StickLog::OnStop);
        world.Step();
    }
    // finger is declared after world and is therefore destroyed before it; removing it here keeps
    // the input system from being left with a pointer to a dead source.
    ~StickWorld() { world.engine.input().RemoveSource(&finger); }

    int Frame() const { return engine::Time::frameCount(); }
    // Finger down at kStart next frame, then at kStart + offset the frame after; held there.
    void DragTo(glm::vec2 offset) {
        finger.Pointer(Frame() + 1, Type::Down, kStart);
        finger.Pointer(Frame() + 2, Type::Move, kStart + offset);
        world.Step(4);
    }
    void Release() {
        finger.Pointer(Frame() + 1, Type::Up, lastAt);
        world.Step(2);
    }
    // Where an interface element's pivot is on the screen, in pixels.
    glm::vec2 OnScreen(const engine::RectTransform& rect) const {
        // The pivot is the element's own origin, so this picks out the matrix's translation. It
        // dereferences canvas and needs a StickWorld built with the layer.
        return glm::vec2(engine::RectTransformUtility::ElementToScreen(rect, *canvas) *
                         glm::vec3(0.f, 0.f, 1.f));
    }
    float ScreenWidthOf(const engine::RectTransform& rect) const {
        const glm::mat3 m = engine::RectTransformUtility::ElementToScreen(rect, *canvas);
        // The first matrix column is the element's x axis in screen pixels; its length is the
        // pixels per element unit, which holds even for a turned element.
        return rect.rect().width * glm::length(glm::vec2(m[0]));
    }

    test::World world;
    engine::ScriptedInputSource finger;
    engine::Canvas* canvas = nullptr;
    Proto_02::Input* input = nullptr;
    StickLog* log = nullptr;
    glm::vec2 lastAt = kStart;
};

void ExpectNearInput(const glm::vec2& actual, const glm::vec2& expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}
void ExpectNearInput(const glm::vec3& actual, const glm::vec3& expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(InputStick, TheOverlayIsMadeHiddenInTheHelpersLayerAndSizedInScreenPixels) {
    StickWorld w;
    VirtualStick* stick = w.input->Stick();
    ASSERT_NE(stick, nullptr);
    EXPECT_TRUE(stick->transform().IsChildOf(CanvasManager::UiHelpersLayer()->transform()));
    EXPECT_FALSE(stick->IsShown());
    EXPECT_FLOAT_EQ(stick->Size(), kRadius);
    EXPECT_NEAR(w.ScreenWidthOf(*stick->border), kRadius * VirtualStick::kBorderScale, 1e-2f);
    EXPECT_EQ(Proto_02::Input::instance(), w.input);
}

TEST(InputStick, ADragPastTheThresholdMovesTheStickUnderTheFinger) {
    struct Case {
        const char* name;
        glm::vec2 offset;  // pixels from where the finger went down
        bool moves;
        glm::vec3 stick;  // the last OnMove while held, as (x, 0, y)
    };
    // Offsets are divided by 108 to get stick units: (30, 40) gives about (0.278, 0.370). An
    // offset of 8 px is only 0.074, under the threshold, and 300 px would be 2.78, so it is cut to
    // length 1.
    const Case cases[] = {
        {"below the threshold (0.1 stick units = 10.8 px) nothing moves", {8.f, 0.f}, false, {}},
        {"half a radius right", {54.f, 0.f}, true, {0.5f, 0.f, 0.f}},
        {"screen up and down is the stick's y, reported as z", {0.f, -54.f}, true, {0.f, 0.f, -0.5f}},
        {"diagonal", {30.f, 40.f}, true, {30.f / kRadius, 0.f, 40.f / kRadius}},
        {"beyond the rim the stick stays at full length", {300.f, 0.f}, true, {1.f, 0.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StickWorld w;
        w.DragTo(c.offset);
        VirtualStick& stick = *w.input->Stick();
        EXPECT_EQ(w.log->starts, c.moves ? 1 : 0);
        EXPECT_EQ(stick.IsShown(), c.moves);
        EXPECT_EQ(w.input->IsMoving(), c.moves);
        if (c.moves) {
            ASSERT_FALSE(w.log->moves.empty());
            ExpectNearInput(w.log->moves.back(), c.stick);
            // The border stays where the finger went down, and the handle is drawn at the reported
            // deflection, not at the finger: in the 300 px case it sits at x = 308 while the
            // finger is at x = 500.
            ExpectNearInput(w.OnScreen(*stick.border), kStart);
            ExpectNearInput(w.OnScreen(*stick.stick), kStart + glm::vec2(c.stick.x, c.stick.z) * kRadius);
        } else {
            EXPECT_TRUE(w.log->moves.empty());
        }

        w.lastAt = kStart + c.offset;
        w.Release();
        EXPECT_EQ(w.log->stops, c.moves ? 1 : 0);
        EXPECT_FALSE(stick.IsShown());
        EXPECT_FALSE(w.input->IsMoving());
        if (c.moves) ExpectNearInput(w.log->moves.back(), glm::vec3(0.f));  // the stick springs back
    }
}

TEST(InputStick, TheResponseCurveShapesTheDeflection) {
    struct Case {
        EasingFunctions curve;
        float x;  // for half a radius
    };
    // For a deflection of 0.5 the ease-in gives 0.5 * 0.5 = 0.25 and the ease-out 1 - 0.5 * 0.5 =
    // 0.75. The handle follows the curved value, so it is drawn 27 or 81 px from the press point
    // although the finger is at 54.
    const Case cases[] = {{EasingFunctions::Linear, 0.5f},
                          {EasingFunctions::QuadraticEaseIn, 0.25f},
                          {EasingFunctions::QuadraticEaseOut, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.curve));
        StickWorld w(true, c.curve);
        w.DragTo({54.f, 0.f});
        ASSERT_FALSE(w.log->moves.empty());
        ExpectNearInput(w.log->moves.back(), {c.x, 0.f, 0.f});
        ExpectNearInput(w.OnScreen(*w.input->Stick()->stick), kStart + glm::vec2(c.x * kRadius, 0.f));
    }
}

// Both axes are divided by the screen's width, not each by its own side: a motion of (27, -10.8)
// px over 540 gives (0.05, -0.02). The right margin begins at 540 - 27 = 513, so x = 520 is inside
// it.
TEST(InputStick, CursorMotionIsReportedInScreenWidthsWithAPushAtTheEdges) {
    struct Case {
        const char* name;
        glm::vec2 from, to;
        glm::vec2 delta;
    };
    // One frame of push is 54 / 60 = 0.9. It replaces the real motion and is not added to it: the
    // 320 px drag to the right edge would by itself be about 0.59.
    const float push = test::World::kFrame * 0.1f * engine::Screen::kDefaultWidth;  // 0.9
    // The margin is 0.05 of the width: 27 px from every edge.
    const Case cases[] = {
        {"inside: the motion", {200.f, 500.f}, {227.f, 489.2f}, {0.05f, -0.02f}},
        {"at the right edge: pushed right", {200.f, 500.f}, {520.f, 500.f}, {push, 0.f}},
        {"at the left edge: pushed left", {200.f, 500.f}, {20.f, 500.f}, {-push, 0.f}},
        {"at the top: pushed up", {200.f, 1000.f}, {200.f, 1150.f}, {0.f, push}},
        {"in the lower-left corner: pushed both ways", {200.f, 500.f}, {10.f, 10.f}, {-push, -push}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StickWorld w;
        // Past the threshold first, then one frame of motion.
        const int f = w.Frame();
        // The press is 40 px below the from point, over the 10.8 px threshold, so the drag is
        // already running when the finger gets there. The third frame then holds just the motion
        // under test, and stepping exactly three frames keeps it the last delta recorded.
        w.finger.Pointer(f + 1, Type::Down, c.from - glm::vec2(0.f, 40.f));
        w.finger.Pointer(f + 2, Type::Move, c.from);
        w.finger.Pointer(f + 3, Type::Move, c.to);
        w.world.Step(3);
        ASSERT_FALSE(w.log->deltas.empty());
        const glm::vec3 d = w.log->deltas.back();
        EXPECT_NEAR(d.x, c.delta.x, 1e-5f);
        EXPECT_NEAR(d.y, c.delta.y, 1e-5f);
    }
}

// Each SetEnabled(false) opens a block and each SetEnabled(true) closes one. Two opened and one
// closed leave a count of 1, and the input is enabled only at 0.
TEST(InputStick, BlocksNestAndUnbalancedReleasesCannotGoBelowZero) {
    StickWorld w;
    w.input->SetEnabled(false);
    w.input->SetEnabled(false);
    w.input->SetEnabled(true);
    EXPECT_FALSE(w.input->isEnabled);
    EXPECT_EQ(w.input->BlocksCount(), 1);
    w.DragTo({54.f, 0.f});
    w.Release();
    EXPECT_EQ(w.log->starts, 0);  // still blocked: nothing moves

    w.input->SetEnabled(true);
    EXPECT_TRUE(w.input->isEnabled);
    w.DragTo({54.f, 0.f});
    EXPECT_EQ(w.log->starts, 1);
    w.Release();

    w.input->SetEnabled(true);  // one more than was opened
    EXPECT_EQ(w.input->BlocksCount(), 0);
    // Had the extra release taken the count to -1, this block would only bring it back to 0 and
    // the input would stay enabled.
    w.input->SetEnabled(false);
    EXPECT_FALSE(w.input->isEnabled);  // a single block still blocks
}

TEST(InputStick, ABlockEndsTheDragUnderWayAndTheHeldFingerDoesNotRestartIt) {
    StickWorld w;
    w.DragTo({54.f, 0.f});
    ASSERT_TRUE(w.input->IsMoving());
    // No step runs between the block and the checks, so the stop, the hiding and the return to
    // zero have to happen within SetEnabled itself.
    w.input->SetEnabled(false);
    EXPECT_EQ(w.log->stops, 1);
    EXPECT_FALSE(w.input->Stick()->IsShown());
    ExpectNearInput(w.log->moves.back(), glm::vec3(0.f));

    // The menu closes while the same finger is still held (and still moving).
    w.finger.Pointer(w.Frame() + 1, Type::Move, kStart + glm::vec2(80.f, 0.f));
    w.world.Step();
    w.input->SetEnabled(true);
    // At 100 px from the press point, distance alone would start a drag; the start count staying
    // at 1 shows that a new press is needed.
    w.finger.Pointer(w.Frame() + 1, Type::Move, kStart + glm::vec2(100.f, 0.f));
    w.world.Step(3);
    EXPECT_EQ(w.log->starts, 1);
    EXPECT_FALSE(w.input->Stick()->IsShown());

    // The next touch works as usual.
    w.lastAt = kStart + glm::vec2(100.f, 0.f);
    w.Release();
    w.DragTo({54.f, 0.f});
    EXPECT_EQ(w.log->starts, 2);
}

TEST(InputStick, WithoutAHelpersLayerThereIsNoOverlayButTheEventsStillCome) {
    StickWorld w(false);
    EXPECT_EQ(w.input->Stick(), nullptr);
    w.DragTo({54.f, 0.f});
    EXPECT_EQ(w.log->starts, 1);
    ASSERT_FALSE(w.log->moves.empty());
    ExpectNearInput(w.log->moves.back(), {0.5f, 0.f, 0.f});
}

TEST(InputStick, TheInstanceIsTheLastOneMadeAndGoesWithIt) {
    StickWorld w;
    auto& second = engine::GameObject::Create("second").AddComponent<Proto_02::Input>();
    EXPECT_EQ(Proto_02::Input::instance(), &second);
    // The step lets the destruction take effect. The instance is then null although the first
    // input still exists: there is no fallback to the earlier one.
    engine::Destroy(second.gameObject());
    w.world.Step();
    EXPECT_EQ(Proto_02::Input::instance(), nullptr);
}

}  // namespace
