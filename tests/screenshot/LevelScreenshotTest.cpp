#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <numeric>

#include "persistence/PlayerData.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SqliteSettingsStore.h"
#include "scenes/LevelFile.h"
#include "screenshot/Pixels.h"
#include "support/World.h"

using shots::Image;

namespace {

// The test level's colours as the game draws them: a blue sky, a grey road, the hero's red top
// and yellow hair, the yellow money lifters.
bool Sky(glm::vec3 c) { return c.b > c.r + 0.15f && c.b > c.g + 0.1f; }
bool Road(glm::vec3 c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi - lo < 0.12f && lo > 0.3f && hi < 0.7f;
}
bool HeroTop(glm::vec3 c) { return c.r > 0.8f && c.g < 0.45f && c.b < 0.45f; }
bool Yellow(glm::vec3 c) { return c.r > 0.8f && c.g > 0.75f && c.b < 0.5f; }

// Where the test level's hero stands in the running view: the camera hangs behind it, so it keeps
// its place in the picture while it runs.
// It stands low, with most of the picture left for the road ahead.
constexpr int kHeroX0 = 235, kHeroX1 = 305, kHeroY0 = 840, kHeroY1 = 1000;

const LevelFile& TestLevel() {
    static const LevelFile level = [] {
        LevelFile l;
        std::string error;
        EXPECT_TRUE(LevelFile::Load(LevelFile::LevelsDir(STORMSTRIDE_SOURCE_CONTENT) / "TestLevel.json",
                                    STORMSTRIDE_SOURCE_CONTENT, l, error))
            << error;
        return l;
    }();
    return level;
}

// The last checkpoint before the finish: its index among the spawn points in their order, as the
// stored checkpoint names it, and where it stands.
struct Checkpoint {
    int index = 0;
    float distance = 0.f;
};
Checkpoint LastCheckpointBeforeFinish(const LevelFile& level) {
    std::vector<LevelSpawnPoint> spawns = level.spawnPoints;
    std::stable_sort(spawns.begin(), spawns.end(),
                     [](const LevelSpawnPoint& a, const LevelSpawnPoint& b) { return a.order < b.order; });
    Checkpoint last;
    for (std::size_t i = 0; i < spawns.size(); ++i)
        if (!spawns[i].isDefaultSpawn && spawns[i].at.distance < level.finish.distance)
            last = {static_cast<int>(i), spawns[i].at.distance};
    return last;
}

// A returning player's saves: the checkpoint they reached last, written by the game's own store.
void SeedCheckpoint(const std::filesystem::path& dataDir, int spawnIndex) {
    test::World world;
    auto store = engine::SqliteSettingsStore::Open(dataDir);
    ASSERT_TRUE(store);
    engine::PlayerPrefs::SetStore(store.get());
    PlayerData& data = PlayerData::Instance();
    data.spawnIndex.SetValue(spawnIndex);
    data.spawnIndex.Save();
    store->Flush();
    engine::PlayerPrefs::SetStore(&world.store);
}

// One run of the game on the test level in its default 540 × 1170 window, its last frame kept.
struct Shot {
    Image image;
    std::string output;
    int exitCode = -1;

    // `touches` is an input script; `spawnIndex` >= 0 seeds the stored checkpoint first.
    Shot(int frames, const std::string& touches, int spawnIndex = -1) {
        shots::TempDir dir;
        const auto data = dir.path() / "data";
        if (spawnIndex >= 0) SeedCheckpoint(data, spawnIndex);
        std::vector<std::string> args{"--data-dir",   data.string(),
                                      "--screenshot", (dir.path() / "shot.png").string(),
                                      "--frames",     std::to_string(frames)};
        args.insert(
            args.end(),
            {"--level-file", (LevelFile::LevelsDir(STORMSTRIDE_SOURCE_CONTENT) / "TestLevel.json").string()});
        if (!touches.empty()) {
            std::ofstream(dir.path() / "touches.txt") << touches;
            args.insert(args.end(), {"--input", (dir.path() / "touches.txt").string()});
        }
        exitCode = shots::Run(STORMSTRIDE_GAME, args, output);
        if (exitCode == 0) shots::LoadPng(dir.path() / "shot.png", image);
    }
};

// The frames the game takes to open its level: the SDK's start (half a second), the load, and the
// second of the fade in from black.
constexpr int kOpened = 100;
std::string At(int frame, const std::string& line) {
    return std::to_string(kOpened + frame) + " " + line + "\n";
}

// A click in the middle of the window: the start of the run.
const std::string kClickToStart = At(5, "down 270 800") + At(6, "up 270 800");

const Shot& AtSpawn() {
    static const Shot shot(kOpened + 30, "");
    return shot;
}
// About three seconds of running after the click.
const Shot& Running() {
    static const Shot shot(kOpened + 200, kClickToStart);
    return shot;
}
// The same run, with a drag to the right across the window a second after the click.
const Shot& Steered() {
    static const Shot shot(kOpened + 200, [] {
        std::string touches = kClickToStart + At(60, "down 270 800");
        for (int f = 61; f <= 80; ++f)
            touches += At(f, "move " + std::to_string(270 + (f - 60) * 8) + " 800");
        return touches + At(81, "up 430 800");
    }());
    return shot;
}
// The right edge of the road in row y: the last road pixel, or -1.
int RoadRightEdge(const Image& img, int y) {
    for (int x = img.width - 1; x >= 0; --x)
        if (Road(img.At(x, y))) return x;
    return -1;
}
// From the last checkpoint over the finish to the fight spot. The walk from the finish line to the
// fight slows as it closes in, and the fight camera needs a moment to settle: 1080 frames is
// the run (about 11 s for kFightRun), the walk (about 5 s) and 1 s to spare.
constexpr float kFightRun = 110.f;
const Shot& AtTheFight() {
    static const Shot shot(kOpened + 1080, kClickToStart, LastCheckpointBeforeFinish(TestLevel()).index);
    return shot;
}

// The walk from the finish line to the fight, one and a half and three and a half seconds after
// the hero crossed the line (about 670 frames after the click from the last checkpoint).
const Shot& WalkingToTheFight(int moment) {
    static const Shot early(kOpened + 760, kClickToStart, LastCheckpointBeforeFinish(TestLevel()).index);
    static const Shot late(kOpened + 880, kClickToStart, LastCheckpointBeforeFinish(TestLevel()).index);
    return moment == 0 ? early : late;
}
// A finger held down and dragged to the right a second into the run, still down at the last frame.
const Shot& FingerDown() {
    static const Shot shot(kOpened + 85, [] {
        std::string touches = kClickToStart + At(60, "down 270 900");
        for (int f = 61; f <= 80; ++f)
            touches += At(f, "move " + std::to_string(270 + (f - 60) * 6) + " 900");
        return touches + At(120, "up 390 900");
    }());
    return shot;
}
// The stick's ring and knob: near-white and unsaturated, unlike anything else in the level.
bool Milky(glm::vec3 c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return lo > 0.7f && hi - lo < 0.1f;
}

// The mean row of the pixels in [y0, y1) for which pred holds, and how many there are.
template <class P>
std::pair<float, int> Rows(const Image& img, int y0, int y1, P pred) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < img.width; ++x)
            if (pred(img.At(x, y))) sum += y, ++n;
    return {n ? static_cast<float>(sum / n) : 0.f, n};
}

::testing::AssertionResult Drawn(const Shot& s) {
    if (s.exitCode != 0) return ::testing::AssertionFailure() << "exit " << s.exitCode << ": " << s.output;
    if (s.image.width != 540 || s.image.height != 1170)
        return ::testing::AssertionFailure() << s.image.width << "x" << s.image.height << "\n" << s.output;
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(LevelScreenshot, AtSpawnTheHeroStandsOnTheRoadUnderTheSkyWithThePickupsAhead) {
    const Image& img = AtSpawn().image;
    ASSERT_TRUE(Drawn(AtSpawn()));
    // The sky above, beside the money counter and over the start screen's location row.
    EXPECT_GT(img.Fraction(180, 0, 540, 90, Sky), 0.9f);
    EXPECT_LT(img.Fraction(180, 0, 540, 90, Road), 0.05f);
    // The hero: red top, yellow hair, and the road on both sides of its feet.
    EXPECT_GT(img.Fraction(kHeroX0, kHeroY0, kHeroX1, kHeroY1, HeroTop), 0.2f);
    EXPECT_GT(img.Fraction(kHeroX0, kHeroY0, kHeroX1, kHeroY0 + 40, Yellow), 0.1f);
    EXPECT_GT(img.Fraction(140, 900, 225, 980, Road), 0.9f);
    EXPECT_GT(img.Fraction(315, 900, 400, 980, Road), 0.9f);
    EXPECT_LT(img.Fraction(0, 400, 540, 650, HeroTop), 0.01f) << "the hero is drawn once";
    // The hero stands far enough along that the road's near end is out of sight below it.
    EXPECT_GT(img.Fraction(0, 1100, 540, 1170, Road), 0.9f);
    // The money lifters further up the road, small with distance.
    const auto [row, count] = Rows(img, 150, 600, Yellow);
    EXPECT_GT(count, 50);
    EXPECT_GT(row, 250.f);
    EXPECT_LT(row, 480.f);
}

TEST(LevelScreenshot, AfterTheClickTheHeroHasRunOnTheRoadTowardsThePickups) {
    const Image& spawn = AtSpawn().image;
    const Image& run = Running().image;
    ASSERT_TRUE(Drawn(AtSpawn()));
    ASSERT_TRUE(Drawn(Running()));
    // The camera runs with the hero: it keeps its place, on the road.
    EXPECT_GT(run.Fraction(kHeroX0, kHeroY0, kHeroX1, kHeroY1, HeroTop), 0.2f);
    EXPECT_GT(run.Fraction(140, 900, 225, 980, Road), 0.9f);
    EXPECT_GT(run.Fraction(315, 900, 400, 980, Road), 0.9f);
    // What it runs towards has come nearer: the money lifters lower in the picture and bigger.
    const auto [spawnRow, spawnCount] = Rows(spawn, 150, 600, Yellow);
    const auto [runRow, runCount] = Rows(run, 150, 600, Yellow);
    EXPECT_GT(runRow, spawnRow + 40.f);
    EXPECT_GT(runCount, spawnCount * 2);
    // The road still fills the picture's foot, behind the hero.
    EXPECT_GT(run.Fraction(0, 1100, 540, 1170, Road), 0.9f);
    // The sky stays where it was, below the HUD's top bar.
    EXPECT_GT(run.Fraction(0, 140, 540, 210, Sky), 0.9f);
}

TEST(LevelScreenshot, DraggingRightSteersTheHeroRightOfTheLine) {
    const Image& run = Running().image;
    const Image& steered = Steered().image;
    ASSERT_TRUE(Drawn(Running()));
    ASSERT_TRUE(Drawn(Steered()));
    // The camera follows sideways too: the hero keeps its place, on the road.
    EXPECT_GT(steered.Fraction(kHeroX0, kHeroY0, kHeroX1, kHeroY1, HeroTop), 0.2f);
    EXPECT_GT(steered.Fraction(140, 900, 225, 980, Road), 0.9f);
    EXPECT_GT(steered.Fraction(315, 900, 400, 980, Road), 0.9f);
    // The road's right edge has come towards the hero, near and far.
    EXPECT_LT(RoadRightEdge(steered, 600), RoadRightEdge(run, 600) - 60);
    EXPECT_GT(run.Fraction(500, 1000, 540, 1170, Road), 0.9f);
    EXPECT_LT(steered.Fraction(500, 1000, 540, 1170, Road), 0.1f);
    EXPECT_GT(steered.Fraction(0, 1000, 40, 1170, Road), 0.9f);
}

TEST(LevelScreenshot, FromTheLastCheckpointTheHeroReachesTheFightWatchedFromTheFightCamera) {
    const Checkpoint from = LastCheckpointBeforeFinish(TestLevel());
    ASSERT_GT(from.index, 0) << "the test level has a checkpoint before its finish";
    ASSERT_LE(TestLevel().FightDistance() - from.distance, kFightRun) << "more way than the frames cover";
    const Image& run = Running().image;
    const Image& fight = AtTheFight().image;
    ASSERT_TRUE(Drawn(Running()));
    ASSERT_TRUE(Drawn(AtTheFight()));
    // The fight camera looks across the path, not down it: the road runs up to the right and the
    // lower right corner, road in the running view, is open sky.
    EXPECT_GT(fight.Fraction(440, 1050, 540, 1170, Sky), 0.8f);
    EXPECT_GT(run.Fraction(440, 1050, 540, 1170, Road), 0.9f);
    EXPECT_GT(fight.Fraction(0, 170, 540, 250, Sky), 0.9f);  // below the health bar at the top
    // The hero is at the fight spot, not in its running place: seen from the side, left of the
    // middle and facing right, where the boss stands, beside the finish gate rather than behind
    // its banner.
    EXPECT_LT(fight.Fraction(kHeroX0, kHeroY0, kHeroX1, kHeroY1, Yellow), 0.01f);
    EXPECT_LT(fight.Fraction(kHeroX0, kHeroY0, kHeroX1, kHeroY1, HeroTop), 0.01f);
    EXPECT_GT(fight.Fraction(150, 680, 215, 740, HeroTop), 0.1f);
    EXPECT_GT(fight.Fraction(130, 780, 300, 840, Road), 0.9f) << "it stands on the road";
}

TEST(LevelScreenshot, WalkingToTheFightTheHeroAndTheBossAreInViewAndTheBannerIsNot) {
    for (int moment : {0, 1}) {
        SCOPED_TRACE(moment == 0 ? "1.5 s after the finish" : "3.5 s after the finish");
        const Shot& walk = WalkingToTheFight(moment);
        ASSERT_TRUE(Drawn(walk));
        const Image& img = walk.image;
        // The camera hangs below the banner, which passed overhead: no row of the picture is a
        // band of its red, and the hero shows whole, hair and top.
        int bannerRows = 0;
        for (int y = 0; y < 1170; y += 5)
            bannerRows += img.Fraction(0, y, 540, y + 1, HeroTop) > 0.5f ? 1 : 0;
        EXPECT_EQ(bannerRows, 0);
        EXPECT_GT(img.Fraction(kHeroX0, kHeroY0, kHeroX1, kHeroY1, HeroTop), 0.2f);
        EXPECT_GT(img.Fraction(kHeroX0, kHeroY0, kHeroX1, kHeroY0 + 40, Yellow), 0.05f);
        // The boss waits up the road in its skin: where it stands is not bare road.
        EXPECT_LT(img.Fraction(245, 680, 295, 780, Road), 0.8f);
        EXPECT_GT(img.Fraction(150, 680, 220, 780, Road), 0.9f) << "beside it, the road";
    }
}

TEST(LevelScreenshot, AHeldDragShowsAThumbSizedStickThatLeavesTheRoadInView) {
    const Shot& drag = FingerDown();
    ASSERT_TRUE(Drawn(drag));
    ASSERT_TRUE(Drawn(Running()));
    const Image& img = drag.image;
    // The ring around where the finger went down (270, 900) ...
    EXPECT_GT(img.Fraction(200, 830, 340, 970, Milky), 0.02f);
    // ... and nothing of it further out: the road and the hero show as they do without a finger.
    EXPECT_LT(img.Fraction(0, 300, 540, 800, Milky), 0.005f);
    EXPECT_LT(img.Fraction(0, 1000, 540, 1170, Milky), 0.005f);
    EXPECT_GT(img.Fraction(0, 500, 540, 800, Road), Running().image.Fraction(0, 500, 540, 800, Road) - 0.1f);
}
