/*
 * Checks how the new-skin panel draws two kinds of picture on one raw image: a sprite cut from an
 * atlas and a whole texture. The fixture wires the panel to its widgets, and the cases call
 * Initiate and read back the texture, uv rectangle and name.
 */
#include <gtest/gtest.h>

#include <memory>

#include "panels/NewSkinPanel.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "support/World.h"

namespace {

struct NewSkinPanelTest : ::testing::Test {
    NewSkinPanelTest() {
        panel = &engine::GameObject::Create("newSkin").AddComponent<NewSkinPanel>();
        image = &engine::GameObject::Create("image").AddComponent<engine::RawImage>();
        name = &engine::GameObject::Create("name").AddComponent<engine::Text>();
        panel->image.Reset(image);
        panel->nameText.Reset(name);
    }
    test::World world;
    NewSkinPanel* panel = nullptr;
    engine::RawImage* image = nullptr;
    engine::Text* name = nullptr;
};

TEST_F(NewSkinPanelTest, TheIconShowsOnlyItsOwnPartOfTheAtlas) {
    auto atlas = std::make_shared<engine::Texture2D>(200, 100);
    // The rectangle is x, y, width and height in pixels, shown as a share of the atlas: 50/200 and
    // 25/100 give 0.25, 100/200 and 50/100 give 0.5.
    auto icon = std::make_shared<engine::Sprite>(atlas, glm::vec4(50.f, 25.f, 100.f, 50.f), "Shark");
    panel->Initiate(icon, "Shark");
    EXPECT_EQ(image->texture(), atlas);
    const glm::vec4 uv = image->uvRect();
    EXPECT_FLOAT_EQ(uv.x, 0.25f);
    EXPECT_FLOAT_EQ(uv.y, 0.25f);
    EXPECT_FLOAT_EQ(uv.z, 0.5f);
    EXPECT_FLOAT_EQ(uv.w, 0.5f);
    EXPECT_EQ(name->text(), "SHARK");
}

TEST_F(NewSkinPanelTest, ALivePictureIsShownWholeEvenAfterAnIcon) {
    auto atlas = std::make_shared<engine::Texture2D>(200, 100);
    panel->Initiate(std::make_shared<engine::Sprite>(atlas, glm::vec4(0.f, 0.f, 100.f, 50.f)), "pig");
    auto live = std::make_shared<engine::Texture2D>(64, 64);
    // The sprite before this covered half the atlas each way, so this call has to set the uv
    // rectangle back to the full range.
    panel->Initiate(std::shared_ptr<engine::Texture>(live), "IronHand");
    EXPECT_EQ(image->texture(), live);
    EXPECT_EQ(image->uvRect(), glm::vec4(0.f, 0.f, 1.f, 1.f));
    EXPECT_EQ(name->text(), "IRONHAND");
}

}  // namespace
