/*
 * Lets a spawn wake under a holder and checks what it leaves there: a copy of one of its templates
 * at its own place, and the spawn itself inactive. BuildSpawn prepares the spawn and returns it
 * after it has acted, so the tests read the holder's children straight away without stepping the
 * world. With no templates, the holder keeps the spawn as its sole child and a message is logged.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <map>
#include <string>

#include "flow/EnemySpawn.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/math/Rotation.h"
#include "support/World.h"

namespace {

// The name is captured by value because the prefab's function runs later, when the argument may be
// gone.
engine::Prefab Named(const std::string& name) {
    return engine::Prefab{name, [name]() -> engine::GameObject& { return engine::GameObject::Create(name); }};
}

// A spawn as a level builds it: fields first, then it wakes.
EnemySpawn& BuildSpawn(engine::Transform& parent, int templates) {
    // The scope closes as the function returns, so the templates and offset set below are in place
    // before the component wakes.
    engine::BuildScope scope;
    engine::GameObject& go = engine::GameObject::Create("EnemySpawn");
    go.transform().SetParent(&parent, false);
    go.transform().SetPosition({1.f, 0.f, 5.f});
    go.transform().SetRotation(engine::Rotation::Euler(0.f, 90.f, 0.f));
    auto& spawn = go.AddComponent<EnemySpawn>();
    for (int i = 0; i < templates; ++i) spawn.enemies.push_back(Named("Enemy" + std::to_string(i)));
    spawn.rotationOffset = {0.f, 30.f, 0.f};
    return spawn;
}

TEST(EnemySpawn, PutsOneOfItsEnemiesInItsPlaceTurnedByTheOffsetAndSwitchesItselfOff) {
    test::World world;
    engine::Transform& holder = engine::GameObject::Create("Enemies").transform();
    // Away from the origin, so local and world positions under the holder differ and a mix-up
    // would show.
    holder.SetPosition({0.f, 0.f, 100.f});
    engine::Random::InitState(7);
    std::map<std::string, int> picks;
    for (int i = 0; i < 60; ++i) {
        EnemySpawn& spawn = BuildSpawn(holder, 3);
        EXPECT_FALSE(spawn.gameObject().activeSelf());
        // The newest child of the holder is the copy.
        engine::Transform* copy = holder.GetChild(holder.childCount() - 1);
        ASSERT_NE(copy, nullptr);
        // The spawn is a child of the holder too, and would be the newest one if no copy had been
        // made.
        ASSERT_NE(copy, &spawn.transform());
        ++picks[copy->gameObject().name()];
        EXPECT_NEAR(glm::distance(copy->position(), spawn.transform().position()), 0.f, 1e-4f);
        // The spawn's own 90 degrees about y plus the offset of 30 give 120.
        EXPECT_NEAR(engine::Rotation::Angle(copy->rotation(), engine::Rotation::Euler(0.f, 120.f, 0.f)), 0.f,
                    0.01f);
    }
    // Every template gets its turn, and nothing past the last one is asked for.
    ASSERT_EQ(picks.size(), 3u);
    // An even pick would give about 20 of the 60 to each name, so more than 5 leaves ample room
    // for chance.
    for (const auto& [name, count] : picks) EXPECT_GT(count, 5) << name;
}

TEST(EnemySpawn, WithoutTemplatesItOnlySwitchesItselfOff) {
    test::World world;
    engine::Transform& holder = engine::GameObject::Create("Enemies").transform();
    EnemySpawn& spawn = BuildSpawn(holder, 0);
    EXPECT_FALSE(spawn.gameObject().activeSelf());
    EXPECT_EQ(holder.childCount(), 1);
    EXPECT_EQ(world.log.Count("has no enemy templates"), 1);
}

}  // namespace
