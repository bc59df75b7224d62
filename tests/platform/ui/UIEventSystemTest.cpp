/*
 * Feeds pointer events into the engine's input, steps frames and checks which UI objects react. A
 * press goes to the frontmost element that can be hit, and its handlers may sit on that element or
 * on an ancestor. Buttons report clicks through counters, while recorder components note the order
 * of callbacks. Input has to be queued before the step that is meant to process it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEventSystem.h"
#include "support/World.h"

using namespace engine;

namespace {

// Records the drag it is given.
struct DragRecorder : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
    // Callbacks in order of arrival, so a test can compare the whole sequence at once.
    std::vector<std::string> events;
    void OnBeginDrag(const PointerEventData&) override { events.push_back("begin"); }
    void OnDrag(const PointerEventData&) override { events.push_back("drag"); }
    void OnEndDrag(const PointerEventData&) override { events.push_back("end"); }
};

// Records the press it is given.
struct PressRecorder : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler {
    std::vector<std::string> events;
    void OnPointerDown(const PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(const PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(const PointerEventData&) override { events.push_back("click"); }
};

// The default window: 540 × 1170 pixels, a canvas without a scaler, so canvas units are pixels and
// the screen centre (270, 585) is the canvas origin.
struct UiWorld : ::testing::Test {
    // Declared first: the event system object and its component are created in this world.
    test::World world;
    GameObject& eventSystem = GameObject::Create("events");
    UIEventSystem& events = eventSystem.AddComponent<UIEventSystem>();

    // A canvas with a higher order lies in front, both for drawing and for taking presses.
    Canvas& MakeCanvas(int order) {
        GameObject& go = GameObject::Create("canvas");
        Canvas& c = go.AddComponent<Canvas>();
        c.SetSortingOrder(order);
        return c;
    }
    // A square button of the given size at a canvas position.
    GameObject& MakeButton(GameObject& parent, const char* name, glm::vec2 at, float size, int* clicks) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetParent(&parent.transform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.SetAnchoredPosition(at);
        rt.SetSizeDelta({size, size});
        // The image gives the pointer something to hit; a rectangle with no graphic does not catch
        // a press.
        go.AddComponent<Image>();
        auto& b = go.AddComponent<Button>();
        // The counter is held by pointer, so it must stay alive while the test steps the world.
        b.onClick.Add(this, [clicks] { ++*clicks; });
        return go;
    }
    // Takes canvas units and moves them by the screen centre, so {10, 10} is pressed at pixel
    // (280, 595). Down and up are queued together, then three frames run to handle them.
    void Tap(glm::vec2 canvasPoint) {
        const glm::vec2 screen = canvasPoint + glm::vec2(270, 585);
        world.engine.input().PushPointer({PointerEvent::Type::Down, screen});
        world.engine.input().PushPointer({PointerEvent::Type::Up, screen});
        world.Step(3);
    }
};

}  // namespace

TEST_F(UiWorld, ThePressGoesToTheTopmostTargetOnly) {
    Canvas& low = MakeCanvas(0);
    Canvas& high = MakeCanvas(10);
    // The first two buttons have the same place and size, so sibling order alone decides between
    // them.
    int under = 0, over = 0, later = 0, onTop = 0;
    MakeButton(low.gameObject(), "under", {0, 0}, 100, &under);
    MakeButton(low.gameObject(), "later sibling", {0, 0}, 100, &later);
    world.Step();

    Tap({10, 10});
    EXPECT_EQ(under, 0);
    EXPECT_EQ(later, 1) << "the later sibling draws over the earlier one";

    // This one spans 0..60 on both axes and the lower ones -50..50. The point (40, 40) is in both,
    // (-40, -40) just in the lower ones.
    MakeButton(high.gameObject(), "higher canvas", {30, 30}, 60, &onTop);
    world.Step();
    Tap({40, 40});
    EXPECT_EQ(onTop, 1);
    EXPECT_EQ(later, 1);
    Tap({-40, -40});  // outside the top button: the one below takes it
    EXPECT_EQ(later, 2);
    Tap({400, 400});  // nothing there
    // One click on top and two on the later sibling make 3; the tap in empty space adds none.
    EXPECT_EQ(later + under + onTop, 3);
}

TEST_F(UiWorld, ElementsThatDoNotTakeRaycastsLetThePressThrough) {
    Canvas& canvas = MakeCanvas(0);
    int below = 0, cover = 0;
    MakeButton(canvas.gameObject(), "below", {0, 0}, 100, &below);
    GameObject& coverButton = MakeButton(canvas.gameObject(), "cover", {0, 0}, 100, &cover);
    world.Step();

    // Turning off the image's own flag takes the cover out of the hit test, though it stays in
    // front.
    coverButton.GetComponent<Image>()->raycastTarget = false;
    Tap({0, 0});
    EXPECT_EQ(below, 1);

    // The image is switched back on first, so that letting the press through is now due to the
    // group alone.
    coverButton.GetComponent<Image>()->raycastTarget = true;
    coverButton.AddComponent<CanvasGroup>().blocksRaycasts = false;
    Tap({0, 0});
    EXPECT_EQ(below, 2);
    EXPECT_EQ(cover, 0);

    coverButton.GetComponent<CanvasGroup>()->blocksRaycasts = true;
    // Blocking and interacting are separate: the cover takes the press again but does not click,
    // and nothing reaches the button below.
    coverButton.GetComponent<CanvasGroup>()->interactable = false;
    Tap({0, 0});
    EXPECT_EQ(below, 2) << "a locked button still catches the press";
    EXPECT_EQ(cover, 0);
}

TEST_F(UiWorld, APressOnALabelClicksItsButtonAndReleasingElsewhereDoesNot) {
    Canvas& canvas = MakeCanvas(0);
    int clicks = 0;
    GameObject& button = MakeButton(canvas.gameObject(), "button", {0, 0}, 200, &clicks);
    GameObject& label = GameObject::Create("label");
    label.transform().SetParent(&button.transform());
    label.AddComponent<RectTransform>().SetSizeDelta({100, 40});
    // The label's image lies over the middle of the button, so it is the label that is hit and the
    // click has to find the button above it in the hierarchy.
    label.AddComponent<Image>();
    world.Step();

    Tap({0, 0});
    EXPECT_EQ(clicks, 1);

    auto& input = world.engine.input();
    input.PushPointer({PointerEvent::Type::Down, {270, 585}});
    // Steps with the pointer still held down, to look at the hover state between press and
    // release.
    world.Step();
    EXPECT_TRUE(events.IsPointerOverGameObject());
    // The button reaches 100 from the centre, so 400 further up is well outside. The release ends
    // there, and a click needs both ends on the same button.
    input.PushPointer({PointerEvent::Type::Move, {270, 585 + 400}});
    input.PushPointer({PointerEvent::Type::Up, {270, 585 + 400}});
    world.Step(3);
    EXPECT_EQ(clicks, 1) << "lifted outside the button";
    EXPECT_FALSE(events.IsPointerOverGameObject());
}

TEST_F(UiWorld, ADragPastTheThresholdGoesToDragHandlersAndCancelsTheClick) {
    Canvas& canvas = MakeCanvas(0);
    GameObject& view = GameObject::Create("scroll view");
    view.transform().SetParent(&canvas.transform());
    view.AddComponent<RectTransform>().SetSizeDelta({500, 500});
    view.AddComponent<Image>();
    // The drag handler is on the view, the parent of the button that will be pressed, so the drag
    // has to be passed upwards.
    auto& recorder = view.AddComponent<DragRecorder>();
    int clicks = 0;
    MakeButton(view, "cell", {0, 0}, 100, &clicks);
    world.Step();

    auto& input = world.engine.input();
    input.PushPointer({PointerEvent::Type::Down, {270, 585}});
    world.Step();
    // Four pixels from the press is too little to start a drag; the 30 of the next move is enough.
    input.PushPointer({PointerEvent::Type::Move, {274, 585}});  // under the threshold
    world.Step();
    EXPECT_TRUE(recorder.events.empty());
    input.PushPointer({PointerEvent::Type::Move, {300, 585}});
    world.Step();
    // Just 10 from the press point, but a drag that has begun goes on wherever the pointer moves.
    input.PushPointer({PointerEvent::Type::Move, {280, 585}});  // back over the cell
    world.Step();
    input.PushPointer({PointerEvent::Type::Up, {270, 585}});
    world.Step(2);
    // The two moves past the threshold give two drags, and the small one before them left no
    // trace.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
    // The cell spans x 220..320, so the release is on the button that was pressed; without the
    // drag it would have been a click.
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiWorld, HandlersOnTheTargetOrAboveItGetDownUpAndClickInOrder) {
    Canvas& canvas = MakeCanvas(0);
    GameObject& panel = GameObject::Create("panel");
    panel.transform().SetParent(&canvas.transform());
    panel.AddComponent<RectTransform>().SetSizeDelta({300, 300});
    // The recorder is on the panel, which has no graphic of its own; presses reach it through the
    // picture inside.
    auto& recorder = panel.AddComponent<PressRecorder>();
    GameObject& picture = GameObject::Create("picture");
    picture.transform().SetParent(&panel.transform());
    picture.AddComponent<RectTransform>().SetSizeDelta({100, 100});
    picture.AddComponent<Image>();
    world.Step();

    Tap({0, 0});
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"down", "up", "click"}));
    recorder.events.clear();
    // The panel reaches 150 from the centre and the picture 50, so this point is in the first and
    // not in the second.
    Tap({120, 120});  // inside the panel's rectangle, but the panel draws nothing to hit
    EXPECT_TRUE(recorder.events.empty());
}
