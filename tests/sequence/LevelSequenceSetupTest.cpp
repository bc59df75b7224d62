#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "persistence/PlayerData.h"
#include "platform/render/Sprite.h"
#include "sequence/LevelSequenceSetup.h"
#include "support/World.h"

namespace {

// A sequence whose packs hold locations of the given sizes. Each level's scene is named
// "p<pack>l<location>i<index>" and each location has a picture of its own, named the same way.
std::shared_ptr<LevelSequenceSetup> Sequence(const std::vector<std::vector<int>>& packs) {
    auto sequence = std::make_shared<LevelSequenceSetup>();
    for (std::size_t p = 0; p < packs.size(); ++p) {
        LocationPackSetup pack;
        for (std::size_t l = 0; l < packs[p].size(); ++l) {
            LocationLevelSetup location;
            const std::string name = "p" + std::to_string(p) + "l" + std::to_string(l);
            location.currentLocationSprite = std::make_shared<engine::Sprite>(nullptr, glm::vec4(0.f), name);
            for (int i = 0; i < packs[p][l]; ++i) {
                LevelSetup level;
                level.scene.sceneName = name + "i" + std::to_string(i);
                location.levels.push_back(level);
            }
            pack.locations.push_back(std::move(location));
        }
        sequence->packs.push_back(std::move(pack));
    }
    return sequence;
}

std::string PictureName(const std::shared_ptr<engine::Sprite>& sprite) {
    return sprite ? sprite->name : "none";
}

// Two packs of 10 and 6 levels, in locations of 4 + 6 and 2 + 4.
const std::vector<std::vector<int>> kTenAndSix = {{4, 6}, {2, 4}};

struct Lookup {
    int level;
    std::string scene;
    int pack;
    int location;
    int indexInLocation;
    int levelsInLocation;
};

TEST(LevelSequenceSetup, LevelNumbersRunThroughThePacksAndThenCycleTheLastPack) {
    const Lookup cases[] = {
        {1, "p0l0i0", 0, 0, 0, 4},   // the first level
        {4, "p0l0i3", 0, 0, 3, 4},   // the end of the first location
        {5, "p0l1i0", 0, 1, 0, 6},   // the next location
        {10, "p0l1i5", 0, 1, 5, 6},  // the end of the first pack
        {11, "p1l0i0", 1, 0, 0, 2},  // the first level of the last pack
        {16, "p1l1i3", 1, 1, 3, 4},  // the last level of the sequence
        {17, "p1l0i0", 1, 0, 0, 2},  // past the end: the last pack again from its start
        {22, "p1l1i3", 1, 1, 3, 4},  // its last level again
        {23, "p1l0i0", 1, 0, 0, 2},  // and round again
        {24, "p1l0i1", 1, 0, 1, 2},
        {31, "p1l1i0", 1, 1, 0, 4},  // (31 - 11) % 6 = 2: the third level of the last pack
        {95, "p1l0i0", 1, 0, 0, 2},  // (95 - 11) % 6 = 0
        {96, "p1l0i1", 1, 0, 1, 2},
        {0, "p0l0i0", 0, 0, 0, 4},  // a damaged stored level below 1 plays the first level
        {-7, "p0l0i0", 0, 0, 0, 4},
        {INT_MIN, "p0l0i0", 0, 0, 0, 4},
        {INT_MAX, "p1l1i0", 1, 1, 0, 4},  // (INT_MAX - 11) % 6 = 2, found at once
    };
    auto sequence = Sequence(kTenAndSix);
    for (const Lookup& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const LevelSetup* level = sequence->GetLevel(c.level);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->SceneName(), c.scene);
        EXPECT_EQ(sequence->currentPackIndex, c.pack);
        EXPECT_EQ(sequence->PackIndex(), c.pack);
        EXPECT_EQ(sequence->currentLocationIndex, c.location);
        EXPECT_EQ(sequence->GetLocationLevelsCount(), c.levelsInLocation);
        EXPECT_EQ(sequence->GetLocationLevelIndex(c.level), c.indexInLocation);
        // The position lookup moves only the pack cursor.
        EXPECT_EQ(sequence->currentLocationIndex, c.location);
    }
}

TEST(LevelSequenceSetup, PackAndLocationCountsFollowTheirLevels) {
    auto sequence = Sequence(kTenAndSix);
    EXPECT_EQ(sequence->packs[0].GetLocationLevelsCount(), 10);
    EXPECT_EQ(sequence->packs[1].GetLocationLevelsCount(), 6);
    // A location's own lookup wraps round its levels.
    const LocationLevelSetup& location = sequence->packs[0].locations[0];
    EXPECT_EQ(location.GetLevel(5)->SceneName(), "p0l0i1");
    EXPECT_EQ(location.GetLevel(-1)->SceneName(), "p0l0i3");
}

TEST(LevelSequenceSetup, TheNextLocationsPictureCrossesIntoTheNextPackAndAtTheEndBackToTheLastPack) {
    struct Case {
        int level;
        std::string current;
        std::string next;
    };
    const Case cases[] = {
        {1, "p0l0", "p0l1"},   // the next location of the same pack
        {10, "p0l1", "p1l0"},  // the last location of a pack: the first of the next pack
        {11, "p1l0", "p1l1"}, {16, "p1l1", "p1l0"},  // the last location of the last pack: its first location
        {40, "p1l1", "p1l0"},                        // and so on for ever
    };
    auto sequence = Sequence(kTenAndSix);
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        sequence->GetLevel(c.level);
        EXPECT_EQ(PictureName(sequence->GetCurrentLocationImage()), c.current);
        EXPECT_EQ(PictureName(sequence->GetNextLocationImage()), c.next);
    }
    // A single pack of a single location is its own next location.
    auto single = Sequence({{3}});
    single->GetLevel(2);
    EXPECT_EQ(PictureName(single->GetNextLocationImage()), "p0l0");
}

TEST(LevelSequenceSetup, PiecesPerLevelShareAnElementOverItsLevelsRoundedUp) {
    struct Case {
        std::vector<int> levelsToNewElement;
        int level;
        int pieces;
    };
    const Case cases[] = {
        {{3, 5}, 1, 34},     {{3, 5}, 3, 34},    {{3, 5}, 4, 20},    {{3, 5}, 8, 20},
        {{3, 5}, 9, 20},     {{3, 5}, 500, 20},  {{4}, 1, 25},       {{4}, 77, 25},
        {{1, 3, 7}, 1, 100}, {{1, 3, 7}, 2, 34}, {{1, 3, 7}, 5, 15}, {{1, 3, 7}, 12, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        LevelSequenceSetup sequence;
        sequence.levelsToNewElement = c.levelsToNewElement;
        EXPECT_EQ(sequence.PiecesPerLevelAt(c.level), c.pieces);
    }
}

TEST(LevelSequenceSetup, TheStoredLevelChoosesTheCurrentLevelAndItsPieces) {
    test::World world;
    PlayerData::Instance().level.SetValue(12);
    auto sequence = Sequence(kTenAndSix);
    sequence->levelsToNewElement = {10, 4};
    ASSERT_NE(sequence->CurrentLevel(), nullptr);
    EXPECT_EQ(sequence->CurrentLevel()->SceneName(), "p1l0i1");
    EXPECT_EQ(sequence->GetPiecesPerLevel(), 25);
}

TEST(LevelSequenceSetup, TheMoneySettingsReachTheRewardUnderTheirOwnNames) {
    LevelSequenceSetup sequence;
    sequence.baseCurrency = 1;
    sequence.addCurrency = 2;
    sequence.addCurrencyLevelPeriod = 3;
    sequence.addCurrencyPerPeriod = 4;
    sequence.currencyFailDivider = 5;
    sequence.addCurrencyPeriod = 6;
    const CurrencySetup setup = sequence.CurrencySetup();
    EXPECT_EQ(setup.baseCurrency, 1);
    EXPECT_EQ(setup.addCurrency, 2);
    EXPECT_EQ(setup.addLevelPeriod, 3);
    EXPECT_EQ(setup.addPerPeriod, 4);
    EXPECT_EQ(setup.failDivider, 5);
    EXPECT_EQ(setup.currencyPeriod, 6);
}

TEST(LevelSequenceSetup, AnEmptySequenceFindsNoLevelRatherThanFailing) {
    LevelSequenceSetup sequence;
    EXPECT_EQ(sequence.GetLevel(3), nullptr);
    EXPECT_EQ(sequence.GetLocationLevelsCount(), 0);
    EXPECT_EQ(sequence.GetNextLocationImage(), nullptr);
    EXPECT_EQ(sequence.PiecesPerLevelAt(3), 0);
}

}  // namespace
