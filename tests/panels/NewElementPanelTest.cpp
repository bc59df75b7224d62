/*
 * Checks that a name is turned to capitals for display and that the new-element panel puts the
 * given icon and the capitalised name on its widgets. The helper is tried on plain strings, while
 * the panel needs a world and both widgets wired in before Initiate.
 */
#include <gtest/gtest.h>

#include <memory>

#include "panels/NewElementPanel.h"
#include "panels/UpperCaseName.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/World.h"

TEST(UpperCaseNameTest, LatinLettersBecomeCapitalsAndEverythingElseIsKept) {
    struct Case {
        const char* name;
        const char* shown;
    };
    // In the last case the bytes of é and 火 come through unchanged while the Latin letters between
    // them become CLAIR.
    for (const Case& c : {Case{"fire", "FIRE"}, Case{"Iron hand_2", "IRON HAND_2"},
                          Case{"MERCURY", "MERCURY"}, Case{"", ""}, Case{"éclair 火", "éCLAIR 火"}})
        EXPECT_EQ(UpperCaseName::Of(c.name), c.shown) << c.name;
}

TEST(NewElementPanelTest, ShowsTheIconAndTheNameInCapitals) {
    test::World world;
    auto& panel = engine::GameObject::Create("newElement").AddComponent<NewElementPanel>();
    auto& image = engine::GameObject::Create("image").AddComponent<engine::Image>();
    auto& name = engine::GameObject::Create("name").AddComponent<engine::Text>();
    panel.image.Reset(&image);
    panel.nameText.Reset(&name);
    auto icon = std::make_shared<engine::Sprite>(std::make_shared<engine::Texture2D>(4, 4), "Ice");
    panel.Initiate(icon, "Ice");
    EXPECT_EQ(image.sprite(), icon);
    EXPECT_EQ(name.text(), "ICE");
}
