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

// The game's first level, as a new player meets it.
constexpr const char* kFirstLevel = "Meadow01.json";

const LevelFile& FirstLevel() {
    static const LevelFile level = shots::LoadShippedLevel(kFirstLevel);
    return level;
}

// The index the save stores for the level's last checkpoint before the finish.
int LastCheckpoint() { return shots::LastCheckpointBeforeFinish(FirstLevel()); }

// The level opens, a tap starts the run from the last checkpoint, the hero runs straight on over
// the finish (the first level has nothing on its centre line that a runner falls from), walks to
// the fight, and the fight camera has turned to its view.
constexpr int kOpened = 100;
constexpr int kInTheFight = kOpened + 900;

struct Size {
    int width, height;
};
constexpr Size kPhone{540, 1170};

struct Shot {
    Image image;
    Size size;
    std::string output;
    int exitCode = -1;

    // `strikes`: the finger taps on through the fight, so that blows land.
    Shot(int skinPieces, const char* name, Size window = kPhone, bool strikes = false) : size(window) {
        shots::TempDir dir;
        const auto data = dir.path() / "data";
        shots::SeedSave(data, LastCheckpoint(), skinPieces);
        const auto png = dir.path() / "shot.png";
        const int x = window.width / 2, y = window.height * 68 / 100;
        std::ofstream touches(dir.path() / "touches.txt");
        touches << kOpened + 5 << " down " << x << " " << y << "\n"
                << kOpened + 6 << " up " << x << " " << y << "\n";
        for (int frame = kStrikesFrom; strikes && frame + 1 < kInTheFight; frame += kStrikeEvery)
            touches << frame << " down " << x << " " << y << "\n"
                    << frame + 1 << " up " << x << " " << y << "\n";
        touches.close();
        const std::vector<std::string> args{
            "--data-dir",   data.string(),
            "--screenshot", png.string(),
            "--frames",     std::to_string(kInTheFight),
            "--level",      "1",
            "--window",     std::to_string(window.width) + "x" + std::to_string(window.height),
            "--input",      (dir.path() / "touches.txt").string()};
        exitCode = shots::Run(STORMSTRIDE_GAME, args, output);
        if (exitCode != 0) return;
        shots::LoadPng(png, image);
        if (const char* keep = std::getenv("STORMSTRIDE_SHOT_DIR"))
            std::filesystem::copy_file(png, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }

    static constexpr int kStrikesFrom = kOpened + 700;
    static constexpr int kStrikeEvery = 8;
};

::testing::AssertionResult Drawn(const Shot& s) {
    if (s.exitCode != 0) return ::testing::AssertionFailure() << "exit " << s.exitCode << ": " << s.output;
    if (s.image.width != s.size.width || s.image.height != s.size.height)
        return ::testing::AssertionFailure() << s.image.width << "x" << s.image.height << "\n" << s.output;
    return ::testing::AssertionSuccess();
}

// Where the boss is drawn: the pixels that its element layers change between a layered boss and the
// same skin bare (nothing else differs between the two fights), boxed by the rows and columns that
// hold a few of them, so that a stray spark does not stretch the box.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, pixels = 0;
};

Box BossBox(const Image& layered, const Image& bare) {
    std::vector<int> rows(static_cast<std::size_t>(layered.height)),
        cols(static_cast<std::size_t>(layered.width));
    Box box;
    for (int y = 0; y < layered.height; ++y)
        for (int x = 0; x < layered.width; ++x) {
            const glm::vec3 d = glm::abs(layered.At(x, y) - bare.At(x, y));
            if (std::max({d.r, d.g, d.b}) <= 0.15f) continue;
            ++rows[static_cast<std::size_t>(y)];
            ++cols[static_cast<std::size_t>(x)];
            ++box.pixels;
        }
    constexpr int kFew = 3;
    const auto first = [](const std::vector<int>& v) {
        return static_cast<int>(std::find_if(v.begin(), v.end(), [](int n) { return n >= kFew; }) -
                                v.begin());
    };
    const auto last = [](const std::vector<int>& v) {
        return static_cast<int>(v.rend() -
                                std::find_if(v.rbegin(), v.rend(), [](int n) { return n >= kFew; }));
    };
    box.y0 = first(rows);
    box.y1 = last(rows);
    box.x0 = first(cols);
    box.x1 = last(cols);
    return box;
}

}  // namespace

TEST(FightFramingScreenshot, TheWholeBossIsDrawnLargeBelowTheHealthBars) {
    const Shot layered(0, "fight_framing_layered.png");
    const Shot bare(99, "fight_framing_bare.png");
    ASSERT_TRUE(Drawn(layered));
    ASSERT_TRUE(Drawn(bare));
    const Box boss = BossBox(layered.image, bare.image);
    const int w = layered.image.width, h = layered.image.height;
    ASSERT_GT(boss.pixels, 0) << "no boss layers in view";
    SCOPED_TRACE(testing::Message() << "boss drawn in x " << boss.x0 << ".." << boss.x1 << ", y " << boss.y0
                                    << ".." << boss.y1 << ", " << boss.pixels << " pixels");
    // Large: a good part of the picture's height, and much of its body seen, not hidden behind the
    // hero or the finish gate.
    EXPECT_GE(boss.y1 - boss.y0, h * 18 / 100);
    EXPECT_GE(boss.pixels, 6000);
    // Whole: clear of every edge of the picture.
    EXPECT_GT(boss.x0, w * 3 / 100);
    EXPECT_LT(boss.x1, w * 97 / 100);
    EXPECT_LT(boss.y1, h * 85 / 100);
    // Below the fight's health bars, which take the top of the screen.
    EXPECT_GT(boss.y0, h * 15 / 100);
}

namespace {

// The combat HUD's colours: the boss's bar, the hero's, and the damage numbers.
bool BossBar(const glm::vec3& c) { return c.r > 0.8f && c.g < 0.4f && c.b < 0.35f; }
bool HeroBar(const glm::vec3& c) { return c.g > 0.75f && c.r < 0.45f && c.b < 0.55f; }
bool DamageInk(const glm::vec3& c) { return c.r > 0.9f && c.g > 0.7f && c.g < 0.95f && c.b < 0.4f; }

// The longest run of a colour along one row: how far a bar is filled.
int Run(const Image& img, int y, bool (*colour)(const glm::vec3&)) {
    int best = 0, run = 0;
    for (int x = 0; x < img.width; ++x) {
        run = colour(img.At(x, y)) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

// The bar's row: the one in the band whose run of the colour is longest.
int BarRun(const Image& img, float from, float to, bool (*colour)(const glm::vec3&)) {
    int best = 0;
    for (int y = static_cast<int>(from * img.height); y < static_cast<int>(to * img.height); ++y)
        best = std::max(best, Run(img, y, colour));
    return best;
}

int Count(const Image& img, int y0, int y1, bool (*colour)(const glm::vec3&)) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < img.width; ++x) n += colour(img.At(x, y)) ? 1 : 0;
    return n;
}

class CombatHudShot : public ::testing::TestWithParam<Size> {};

}  // namespace

// The fight as the player sees it at any phone size: the boss's bar across the top, the hero's
// across the bottom, each inside the screen; blows that land show their numbers and shorten the
// boss's bar.
TEST_P(CombatHudShot, BothBarsFrameTheFightAndBlowsShowTheirNumbers) {
    const Size size = GetParam();
    const Shot idle(0, "combat_hud_idle.png", size, false);
    const Shot struck(0, "combat_hud_struck.png", size, true);
    ASSERT_TRUE(Drawn(idle));
    ASSERT_TRUE(Drawn(struck));
    const Image& a = idle.image;
    const Image& b = struck.image;
    const int boss = BarRun(a, 0.06f, 0.18f, BossBar);
    const int hero = BarRun(a, 0.82f, 0.95f, HeroBar);
    // Untouched, the boss's bar is full and the hero's nearly so: wide, and inside the screen.
    EXPECT_GT(boss, a.width * 50 / 100);
    EXPECT_LT(boss, a.width * 95 / 100);
    EXPECT_GT(hero, a.width * 30 / 100);
    EXPECT_LT(hero, a.width * 95 / 100);
    // Struck, the boss's bar is shorter and numbers float over the fight.
    EXPECT_LT(BarRun(b, 0.06f, 0.18f, BossBar), boss * 95 / 100);
    const int y0 = a.height * 18 / 100, y1 = a.height * 82 / 100;
    EXPECT_GT(Count(b, y0, y1, DamageInk), Count(a, y0, y1, DamageInk) + a.width * a.height / 2000)
        << "the damage numbers of the blows";
}

INSTANTIATE_TEST_SUITE_P(Phones, CombatHudShot, ::testing::Values(Size{540, 1170}, Size{1080, 1920}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });
