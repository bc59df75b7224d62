/*
 * Checks that the LocationProgress widget turns the level being played into a row of dots and two
 * location pictures. The fixture builds a small level sequence, PlayLevel moves it to a level,
 * AddController makes it reachable through a SceneController, and AddWidget wires a widget to
 * fresh objects. One world step lets the widget fill itself, and Dots and PictureOf then read back
 * what it shows. All the setup therefore has to come before that step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hud/LevelIndicator.h"
#include "persistence/PlayerData.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "sequence/LocationProgress.h"
#include "sequence/SceneController.h"
#include "support/World.h"

namespace {

using engine::GameObject;

std::shared_ptr<engine::Sprite> Picture(const char* name) {
    return std::make_shared<engine::Sprite>(nullptr, glm::vec4(0.f), name);
}

// A dot with its three pictures as children.
engine::Prefab Dot() {
    // The prefab holds a function, so each call builds a separate dot with pictures of its own.
    return {"Dot", []() -> GameObject& {
                GameObject& dot = GameObject::Create("Dot");
                auto& indicator = dot.AddComponent<LevelIndicator>();
                // Each pair carries the address of one of the indicator's own fields, so Reset
                // through slot wires the new child into the component itself and not into a copy.
                for (auto [name, slot] : {std::pair{"passed", &indicator.passedLevelImage},
                                          std::pair{"current", &indicator.currentLevelImage},
                                          std::pair{"future", &indicator.futureLevelImage}}) {
                    GameObject& image = GameObject::Create(name);
                    image.transform().SetParent(&dot.transform(), false);
                    slot->Reset(&image);
                }
                return dot;
            }};
}

// Which of a dot's pictures show.
std::string Shown(const GameObject& dot) {
    const auto* indicator = dot.GetComponent<LevelIndicator>();
    std::string shown;
    // Names are joined with "+", so a dot that wrongly shows two pictures reads "passed+current"
    // and one that shows none reads as an empty string. Neither matches an expected value.
    for (const auto* image :
         {&indicator->passedLevelImage, &indicator->currentLevelImage, &indicator->futureLevelImage})
        if ((*image)->activeSelf()) shown += (shown.empty() ? "" : "+") + (*image)->name();
    return shown;
}

class LocationProgressTest : public ::testing::Test {
protected:
    // Pack 0: a location of 3 levels, then one of 5; pack 1: one location of 2 levels.
    LocationProgressTest() {
        sequence = std::make_shared<LevelSequenceSetup>();
        // Levels 1 to 3 are the forest, 4 to 8 the desert, and 9 and 10 the glacier.
        const std::vector<std::vector<std::pair<const char*, int>>> packs = {{{"forest", 3}, {"desert", 5}},
                                                                             {{"glacier", 2}}};
        for (const auto& locations : packs) {
            LocationPackSetup pack;
            for (const auto& [picture, levels] : locations) {
                LocationLevelSetup location;
                location.currentLocationSprite = Picture(picture);
                // The levels stay default-constructed, since only their number matters to the dots
                // and no level scene is loaded here.
                location.levels.resize(static_cast<std::size_t>(levels));
                pack.locations.push_back(std::move(location));
            }
            sequence->packs.push_back(std::move(pack));
        }
    }

    void AddController() {
        GameObject::Create("SceneController").AddComponent<SceneController>().levelSequence = sequence;
    }
    // The level's scene was loaded for the stored level, which put the cursor on it.
    void PlayLevel(int level) {
        // Sets both the stored level and, through GetLevel, the sequence's pack and location
        // cursor, so the two agree when the widget is filled.
        PlayerData::Instance().level.SetValue(level);
        sequence->GetLevel(level);
    }
    // The references are filled in after AddComponent but before the next world step. Each call
    // makes its own dot parent and images, so widgets from earlier cases cannot mix with the new
    // one.
    LocationProgress& AddWidget() {
        GameObject& go = GameObject::Create("LocationProgress");
        auto& widget = go.AddComponent<LocationProgress>();
        widget.levelIndicator = Dot();
        widget.indicatorsTransform.Reset(&GameObject::Create("Dots").transform());
        widget.currentImage.Reset(&GameObject::Create("Current").AddComponent<engine::Image>());
        widget.nextImage.Reset(&GameObject::Create("Next").AddComponent<engine::Image>());
        return widget;
    }
    // Relies on every child being a dot with a LevelIndicator, as Shown does not check for one.
    // The order of the children is the order of the dots.
    static std::vector<std::string> Dots(const LocationProgress& widget) {
        std::vector<std::string> dots;
        for (engine::Transform* child : widget.indicatorsTransform->children())
            dots.push_back(Shown(child->gameObject()));
        return dots;
    }
    static std::string PictureOf(const engine::Ref<engine::Image>& image) {
        return image->sprite() ? image->sprite()->name : "none";
    }

    test::World world;
    std::shared_ptr<LevelSequenceSetup> sequence;
};

TEST_F(LocationProgressTest, ShowsTheLocationsLevelsAsDotsAndThePicturesOfThisAndTheNextLocation) {
    struct Case {
        int level;
        std::vector<std::string> dots;
        std::string current;
        std::string next;
    };
    // Level 6 is the third of the desert's five, so two dots are passed. Level 12 lies past the
    // end and wraps within the last pack: (12 - 9) % 2 = 1, the glacier's second level.
    const Case cases[] = {
        {1, {"current", "future", "future"}, "forest", "desert"},
        // The third level of a location of five; its pack's last location is followed by the next pack.
        {6, {"passed", "passed", "current", "future", "future"}, "desert", "glacier"},
        {8, {"passed", "passed", "passed", "passed", "current"}, "desert", "glacier"},
        // Past the end of the sequence the last pack repeats, and so does its picture.
        {12, {"passed", "current"}, "glacier", "glacier"},
    };
    AddController();
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        PlayLevel(c.level);
        LocationProgress& widget = AddWidget();
        world.Step();
        EXPECT_EQ(Dots(widget), c.dots);
        EXPECT_EQ(PictureOf(widget.currentImage), c.current);
        EXPECT_EQ(PictureOf(widget.nextImage), c.next);
    }
}

TEST_F(LocationProgressTest, WithoutASceneControllerItShowsNothing) {
    PlayLevel(6);
    LocationProgress& widget = AddWidget();
    // A marker picture: if the widget touched the image at all without a controller, the name read
    // back would differ.
    widget.currentImage->SetSprite(Picture("left as it was"));
    world.Step();
    EXPECT_TRUE(Dots(widget).empty());
    EXPECT_EQ(PictureOf(widget.currentImage), "left as it was");
    EXPECT_EQ(PictureOf(widget.nextImage), "none");
}

}  // namespace
