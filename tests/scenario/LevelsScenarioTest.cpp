// The thirty levels of the sequence, each opened the way the game opens it (the persistent scene's
// controller loads the stored level) on a fresh save, and run to the finish with a finger that
// steers along the level's route (tests/scenario/level_routes.json, written with the levels).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/EElement.h"
#include "elements/Element.h"
#include "elements/ElementGenerator.h"
#include "inventory/ItemsManager.h"
#include "platform/core/Application.h"
#include "platform/input/Input.h"
#include "scenes/LevelSequenceFile.h"
#include "support/AdsTestSdk.h"
#include "support/StoreTestDir.h"
#include "support/TestLevelFixture.h"

extern char** environ;

namespace scenario {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = STORMSTRIDE_SOURCE_CONTENT;

// The sequence as the game reads it, once for the whole suite.
struct Sequence {
    LevelSequenceSetup setup;
    LevelSequenceFile::Levels files;
    std::string error;
    bool loaded = false;
};
const Sequence& Shipped() {
    static const Sequence sequence = [] {
        Sequence s;
        s.loaded = LevelSequenceFile::Load(kContent, s.setup, s.files, s.error);
        return s;
    }();
    return sequence;
}

// The way a player takes through one level: sideways offset (to the right) by distance, and the
// stretches with no road under them.
struct Route {
    std::vector<std::pair<float, float>> points;
    std::vector<std::pair<float, float>> gaps;
    float finish = 0.f;

    float OffsetAt(float distance) const {
        if (points.empty()) return 0.f;
        if (distance <= points.front().first) return points.front().second;
        for (std::size_t i = 1; i < points.size(); ++i) {
            if (distance > points[i].first) continue;
            const auto [d0, o0] = points[i - 1];
            const auto [d1, o1] = points[i];
            return d1 > d0 ? o0 + (o1 - o0) * (distance - d0) / (d1 - d0) : o1;
        }
        return points.back().second;
    }
};

const std::map<std::string, Route>& Routes() {
    static const std::map<std::string, Route> routes = [] {
        std::map<std::string, Route> out;
        std::ifstream in(kContent / ".." / "tests" / "scenario" / "level_routes.json");
        const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
        if (!json.is_object()) return out;
        for (const auto& [name, value] : json.items()) {
            Route r;
            for (const auto& p : value.at("route")) r.points.emplace_back(p.at(0), p.at(1));
            for (const auto& g : value.at("gaps")) r.gaps.emplace_back(g.at(0), g.at(1));
            r.finish = value.at("finish");
            out[name] = r;
        }
        return out;
    }();
    return routes;
}

// The scene names of the sequence, in play order: level 1 first.
std::vector<std::string> SceneOrder() {
    std::vector<std::string> out;
    for (const LocationPackSetup& pack : Shipped().setup.packs)
        for (const LocationLevelSetup& location : pack.locations)
            for (const LevelSetup& level : location.levels) out.push_back(level.SceneName());
    return out;
}

constexpr int kLevels = 30;

TEST(Levels, TheSequenceHoldsThirtyLevelsOfTheirOwnInPacksAndLocations) {
    const Sequence& s = Shipped();
    ASSERT_TRUE(s.loaded) << s.error;
    EXPECT_GE(s.setup.packs.size(), 2u);
    std::size_t locations = 0;
    for (const LocationPackSetup& pack : s.setup.packs) locations += pack.locations.size();
    EXPECT_GE(locations, 5u);
    const std::vector<std::string> order = SceneOrder();
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kLevels));
    EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), order.size())
        << "every level is a level of its own";
}

// Past the end of the sequence the last pack is played again and again.
TEST(Levels, ASaveBeyondTheLastLevelPlaysTheLastPack) {
    Sequence s = Shipped();
    ASSERT_TRUE(s.loaded) << s.error;
    const std::size_t last = s.setup.packs.size() - 1;
    std::vector<std::string> lastPack;
    for (const LocationLevelSetup& location : s.setup.packs[last].locations)
        for (const LevelSetup& level : location.levels) lastPack.push_back(level.SceneName());
    const int before = kLevels - static_cast<int>(lastPack.size());
    for (const int level : {31, 95, 1000}) {
        const LevelSetup* setup = s.setup.GetLevel(level);
        ASSERT_NE(setup, nullptr) << "level " << level;
        EXPECT_EQ(s.setup.PackIndex(), static_cast<int>(last)) << "level " << level;
        const int index = (level - 1 - before) % static_cast<int>(lastPack.size());
        EXPECT_EQ(setup->SceneName(), lastPack[index]) << "level " << level;
    }
    EXPECT_EQ(s.setup.GetLevel(kLevels)->SceneName(), lastPack.back());
    EXPECT_EQ(s.setup.GetLevel(1)->SceneName(), SceneOrder().front());
}

// What the game's own check says about the shipped content, run as the player would run it.
TEST(Levels, TheShippedContentPassesTheGamesCheck) {
    StoreTestDir dir;
    const std::string out = (dir.Path() / "console.txt").string();
    std::vector<std::string> args = {STORMSTRIDE_GAME, "--validate-content", "--data-dir",
                                     (dir.Path() / "data").string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    std::stringstream console;
    console << std::ifstream(out).rdbuf();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << console.str();
}

// --- each level, played ----------------------------------------------------------------------

// A level, played by a new player (the two starter elements) or by one who owns every element,
// so that the generator deals other elements into the slots it chooses.
struct Play {
    int level;
    bool ownsEveryElement;
};

class LevelRunTest : public ::testing::TestWithParam<Play> {
protected:
    LevelRunTest() : builder(world.engine) {
        engine::Application::targetFrameRate = -1;
        adstest::StartSdk();
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
        world.engine.input().AddSource(&finger);
        std::vector<std::string> errors;
        EXPECT_TRUE(builder.LoadContent(kContent, errors)) << (errors.empty() ? "" : errors[0]);
        sequence = std::make_shared<LevelSequenceSetup>(Shipped().setup);
        std::string error;
        EXPECT_TRUE(LevelSequenceFile::Register(Shipped().files, builder, error)) << error;
        RegisterPersistentScene(sequence);
    }
    ~LevelRunTest() override {
        world.engine.input().RemoveSource(&finger);
        engine::Application::targetFrameRate = -1;
        engine::LocalSdk::Reset(adstest::Options());
    }

    // A fresh save at `level`: the controller opens that level's scene behind its fade.
    void Open(Play play) {
        const int level = play.level;
        engine::SceneManager::LoadScene(PersistentSceneName());
        PlayerData::Instance().level.SetValue(level);
        if (play.ownsEveryElement) {
            std::vector<PlayerData::ItemSaveData> owned = PlayerData::Instance().inventory.Value();
            for (const auto& item : ItemsManager::Instance().GetItemsByType(ItemType::Elements)) {
                if (std::none_of(owned.begin(), owned.end(), [&](const auto& r) { return r.id == item->id; }))
                    owned.push_back({item->id, false, false, false, ItemType::Elements});
            }
            PlayerData::Instance().inventory.SetValue(owned);
        }
        scene = Shipped().setup.packs.empty() ? "" : SceneOrder()[level - 1];
        ASSERT_TRUE(world.StepUntil(
            [&] {
                return engine::SceneManager::GetActiveScene().name() == scene && GameController::Player();
            },
            600))
            << scene << " did not open";
        engine::GameObject::Create("StartScreen").AddComponent<StartScreenTap>();
        world.Step(30);  // the fade in
        hero = GameController::Player();
        ASSERT_NE(hero, nullptr);
        movement = hero->Movement();
    }

    float HeroRight() const {
        const float d = movement->DistanceTraveled();
        glm::vec3 right = engine::Rotation::Right(PathManager::GetRotationOnPath(d));
        right.y = 0.f;
        return glm::dot(hero->gameObject().transform().position() - PathManager::GetPositionOnPath(d),
                        glm::normalize(right));
    }

    // One frame of a finger held on the screen and slid so that the hero heads for the route a
    // little ahead; lifted and put down again in the middle when it nears the screen's edge.
    void SteerFrame(const Route& route) {
        const int next = engine::Time::frameCount() + 1;
        const float ahead = movement->DistanceTraveled() + 2.5f;
        const float error = route.OffsetAt(ahead) - HeroRight();
        const float width = static_cast<float>(engine::Screen::width());
        const float y = 0.5f * static_cast<float>(engine::Screen::height());
        float x = _fingerX + std::clamp(error * 0.02f, -0.02f, 0.02f);
        if (x < 0.1f || x > 0.9f) {
            finger.Pointer(next, engine::PointerEvent::Type::Up, {_fingerX * width, y});
            x = 0.5f;
            finger.Pointer(next + 1, engine::PointerEvent::Type::Down, {x * width, y});
            world.Step(2);
        } else {
            finger.Pointer(next, engine::PointerEvent::Type::Move, {x * width, y});
            world.Step();
        }
        _fingerX = x;
    }

    test::World world;
    LevelSceneBuilder builder;
    engine::ScriptedInputSource finger;
    std::shared_ptr<LevelSequenceSetup> sequence;
    std::string scene;
    Character* hero = nullptr;
    CharMovement* movement = nullptr;
    float _fingerX = 0.5f;
};

// Named by number, not scene: the names are made in every test process as it starts, and the
// scene names would cost each one a read of the whole sequence. A failure names the scene.
std::string LevelName(const ::testing::TestParamInfo<Play>& info) {
    char name[16];
    std::snprintf(name, sizeof name, "Level%02d", info.param.level);
    return info.param.ownsEveryElement ? std::string(name) + "_EveryElementOwned" : name;
}

std::vector<Play> Plays() {
    std::vector<Play> out;
    for (const bool every : {false, true})
        for (int level = 1; level <= kLevels; ++level) out.push_back({level, every});
    return out;
}

// Every marker stands for a slot the generator deals, and every one places its pickup.
TEST_P(LevelRunTest, EveryElementMarkerPlacesAPickupOfADealtSlot) {
    ASSERT_TRUE(Shipped().loaded) << Shipped().error;
    Open(GetParam());
    const LevelFile& file = Shipped().files.at(scene).level;
    ElementGenerator* generator = ElementGenerator::Instance();
    ASSERT_NE(generator, nullptr);
    const ElementSlots& slots = generator->LevelElementsData();
    ASSERT_EQ(slots.size(), file.generationInfos.size());
    for (const LevelElementMarker& marker : file.elements) {
        ASSERT_LT(static_cast<std::size_t>(marker.spawnerIndex), slots.size())
            << "a marker at " << marker.at.distance << " stands for no slot";
        ASSERT_TRUE(slots[marker.spawnerIndex]);
        EXPECT_NE(slots[marker.spawnerIndex]->element, EElement::None) << "slot " << marker.spawnerIndex;
    }
    EXPECT_EQ(engine::FindObjectsOfType<Element>().size(), file.elements.size());
}

// Run to the finish along the route: every gap is flown, nothing kills the hero on the way.
TEST_P(LevelRunTest, TheHeroSteeredAlongTheRouteReachesTheFinish) {
    ASSERT_TRUE(Shipped().loaded) << Shipped().error;
    Open(GetParam());
    ASSERT_TRUE(Routes().count(scene)) << "no route for " << scene;
    const Route& route = Routes().at(scene);
    // Pickups still lying on the path, by slot.
    const auto lying = [] {
        std::map<int, int> count;
        for (const Element* e : engine::FindObjectsOfType<Element>()) ++count[e->elementIndex];
        return count;
    };
    std::map<int, int> before = lying();
    const ElementSlots& slots = ElementGenerator::Instance()->LevelElementsData();
    int grounded = 0;
    GameEventManager& hub = GameEventManager::Instance();
    hub.PlayerGroundedOnFinish.Add(this, [&](Character&) { ++grounded; });

    const int start = engine::Time::frameCount() + 1;
    finger.Tap(start, {0.5f * engine::Screen::width(), 0.5f * engine::Screen::height()});
    world.Step(3);
    ASSERT_TRUE(movement->IsMoving());
    finger.Pointer(engine::Time::frameCount() + 1, engine::PointerEvent::Type::Down,
                   {0.5f * engine::Screen::width(), 0.5f * engine::Screen::height()});
    world.Step();

    std::size_t gap = 0;
    bool flewEveryGap = true;
    for (int frame = 0; frame < 60 * 150 && grounded == 0 && hero->Alive(); ++frame) {
        SteerFrame(route);
        const float d = movement->DistanceTraveled();
        while (gap < route.gaps.size() && d > route.gaps[gap].second) ++gap;
        if (gap < route.gaps.size() && d > route.gaps[gap].first && hero->CurrentState() != ECharState::Fly)
            flewEveryGap = false;
    }
    EXPECT_TRUE(hero->Alive()) << scene << ": died at " << movement->DistanceTraveled() << ", offset "
                               << HeroRight() << " (route " << route.OffsetAt(movement->DistanceTraveled())
                               << ")";
    EXPECT_EQ(grounded, 1) << scene << ": stopped at " << movement->DistanceTraveled() << " of "
                           << route.finish;
    EXPECT_TRUE(flewEveryGap) << scene;
    // The route keeps out of the obstacles' lane and runs through every line of targets.
    std::map<int, int> after = lying();
    for (const auto& [slot, count] : before) {
        if (slots[slot]->isTarget)
            EXPECT_LE(after[slot], count / 6) << scene << ": slot " << slot << ", " << after[slot] << " of "
                                              << count << " targets left lying";
        else
            EXPECT_EQ(after[slot], count) << scene << ": obstacle slot " << slot << " taken";
    }
    hub.PlayerGroundedOnFinish.RemoveOwner(this);
}

INSTANTIATE_TEST_SUITE_P(Sequence, LevelRunTest, ::testing::ValuesIn(Plays()), LevelName);

}  // namespace
}  // namespace scenario
