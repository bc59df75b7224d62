/*
 * Checks when a click reaches onClick. Each case builds a new button under a panel, changes the
 * state of the button, the panel or a canvas group, and compares both the result of Click and the
 * number of callbacks with what is expected.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "support/World.h"

using namespace engine;

namespace {

// A button under a panel that carries a canvas group.
struct Fixture {
    // Members are initialised in order, so the world must come first: it exists before the objects
    // are created and is destroyed last.
    test::World world;
    GameObject& panel = GameObject::Create("panel");
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    GameObject& object = GameObject::Create("button");
    Button& button = object.AddComponent<Button>();
    int clicks = 0;

    Fixture() {
        // Without this link the cases that change the panel or its group would not affect the
        // button.
        object.transform().SetParent(&panel.transform());
        button.onClick.Add(this, [this] { ++clicks; });
    }
};

struct ClickCase {
    const char* name;
    // A plain function pointer suffices because the lambdas capture nothing.
    void (*arrange)(Fixture&);
    bool fires;
};

const ClickCase kClickCases[] = {
    {"plain button", [](Fixture&) {}, true},
    {"not interactable", [](Fixture& f) { f.button.interactable = false; }, false},
    {"component disabled", [](Fixture& f) { f.button.SetEnabled(false); }, false},
    {"object inactive", [](Fixture& f) { f.object.SetActive(false); }, false},
    {"parent inactive", [](Fixture& f) { f.panel.SetActive(false); }, false},
    {"parent group not interactable", [](Fixture& f) { f.group.interactable = false; }, false},
    {"parent group not interactable but disabled",
     [](Fixture& f) {
         // Stays false, so that disabling the group is the sole reason the click gets through.
         f.group.interactable = false;
         f.group.SetEnabled(false);
     },
     true},
    {"group on the button itself not interactable",
     [](Fixture& f) { f.object.AddComponent<CanvasGroup>().interactable = false; }, false},
    {"transparent parent group still lets presses through", [](Fixture& f) { f.group.SetAlpha(0.f); }, true},
};

TEST(Button, ClickReachesOnClickOnlyWhenTheButtonCanTakeIt) {
    for (const ClickCase& c : kClickCases) {
        Fixture f;
        c.arrange(f);
        EXPECT_EQ(f.button.Click(), c.fires) << c.name;
        // The count also catches a callback that ran twice, or not at all despite a true result.
        EXPECT_EQ(f.clicks, c.fires ? 1 : 0) << c.name;
    }
}

}  // namespace
