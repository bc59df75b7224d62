#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glm/common.hpp>
#include <string>
#include <vector>

#include "persistence/PlayerData.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SqliteSettingsStore.h"
#include "scenes/LevelFile.h"
#include "screenshot/FightSave.h"
#include "screenshot/Pixels.h"
#include "support/World.h"

using shots::Image;

namespace {

const LevelFile& TestLevel() {
    static const LevelFile level = shots::LoadShippedLevel("TestLevel.json");
    return level;
}

int LastCheckpointBeforeFinish() { return shots::LastCheckpointBeforeFinish(TestLevel()); }

// The frames the game takes to open its level (the SDK's start, the load, the fade in), then a
// click to run, the run from the last checkpoint over the finish and the walk to the fight (about
// 16 s), and a moment of the fight.
constexpr int kOpened = 100;
constexpr int kInTheFight = kOpened + 1080;

// The game on the test level in its 540 × 1170 window, at the fight, its last frame kept.
struct FightShot {
    Image image;
    std::string output;
    int exitCode = -1;

    explicit FightShot(int skinPieces, const char* name) {
        shots::TempDir dir;
        const auto data = dir.path() / "data";
        shots::SeedSave(data, LastCheckpointBeforeFinish(), skinPieces);
        const auto png = dir.path() / "shot.png";
        std::ofstream(dir.path() / "touches.txt") << kOpened + 5 << " down 270 800\n"
                                                  << kOpened + 6 << " up 270 800\n";
        const std::vector<std::string> args{
            "--data-dir",   data.string(),
            "--screenshot", png.string(),
            "--frames",     std::to_string(kInTheFight),
            "--level-file", (LevelFile::LevelsDir(STORMSTRIDE_SOURCE_CONTENT) / "TestLevel.json").string(),
            "--input",      (dir.path() / "touches.txt").string()};
        exitCode = shots::Run(STORMSTRIDE_GAME, args, output);
        if (exitCode != 0) return;
        shots::LoadPng(png, image);
        if (const char* keep = std::getenv("STORMSTRIDE_SHOT_DIR"))
            std::filesystem::copy_file(png, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
};

// A new player's boss: the roster's skin with the level's two boss elements grown on it.
const FightShot& Layered() {
    static const FightShot shot(0, "fight_layered.png");
    return shot;
}
// The boss whose defeat completes the next skin: that same skin, bare.
const FightShot& Bare() {
    static const FightShot shot(99, "fight_bare.png");
    return shot;
}

::testing::AssertionResult Drawn(const FightShot& s) {
    if (s.exitCode != 0) return ::testing::AssertionFailure() << "exit " << s.exitCode << ": " << s.output;
    if (s.image.width != 540 || s.image.height != 1170)
        return ::testing::AssertionFailure() << s.image.width << "x" << s.image.height << "\n" << s.output;
    return ::testing::AssertionSuccess();
}

}  // namespace

// Where the boss stands in the fight camera's picture of the test level: right of the hero, up the
// road.
constexpr int kBossX0 = 270, kBossY0 = 605, kBossX1 = 325, kBossY1 = 710;

bool Road(glm::vec3 c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi - lo < 0.12f && lo > 0.3f && hi < 0.7f;
}

TEST(FightScreenshot, TheBossStandsInTheFightWithItsElementLayersGrownOnItsSkin) {
    ASSERT_TRUE(Drawn(Layered()));
    ASSERT_TRUE(Drawn(Bare()));
    const Image& layered = Layered().image;
    const Image& bare = Bare().image;
    // Drawn in both fights: where it stands is not bare road, and the road is around it.
    for (const Image* img : {&layered, &bare}) {
        EXPECT_LT(img->Fraction(kBossX0, kBossY0, kBossX1, kBossY1, Road), 0.85f);
        EXPECT_GT(img->Fraction(kBossX0 - 60, kBossY0 + 40, kBossX0 - 10, kBossY1, Road), 0.9f);
    }
    // Same skin, same pose: what differs is its layers, over much of its body.
    int body = 0, changed = 0;
    for (int y = kBossY0; y < kBossY1; ++y)
        for (int x = kBossX0; x < kBossX1; ++x) {
            const glm::vec3 a = layered.At(x, y), b = bare.At(x, y);
            if (Road(a) && Road(b)) continue;
            ++body;
            const glm::vec3 d = glm::abs(a - b);
            if (std::max({d.r, d.g, d.b}) > 0.15f) ++changed;
        }
    ASSERT_GT(body, 500) << "too little of the boss in view";
    EXPECT_GT(static_cast<float>(changed) / static_cast<float>(body), 0.3f);
    // Away from the boss the two fights look alike: the layers are on the boss, not elsewhere.
    const glm::vec3 away = glm::abs(layered.Mean(0, 0, 540, 550) - bare.Mean(0, 0, 540, 550));
    EXPECT_LT(std::max({away.r, away.g, away.b}), 0.01f);
}
