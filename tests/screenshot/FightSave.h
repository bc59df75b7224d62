#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "persistence/PlayerData.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SqliteSettingsStore.h"
#include "scenes/LevelFile.h"
#include "support/World.h"

namespace shots {

// A shipped level, read once per file name.
inline LevelFile LoadShippedLevel(const char* file) {
    LevelFile level;
    std::string error;
    EXPECT_TRUE(LevelFile::Load(LevelFile::LevelsDir(STORMSTRIDE_SOURCE_CONTENT) / file,
                                STORMSTRIDE_SOURCE_CONTENT, level, error))
        << error;
    return level;
}

// The last checkpoint before the finish, as the stored checkpoint index names it.
inline int LastCheckpointBeforeFinish(const LevelFile& level) {
    std::vector<LevelSpawnPoint> spawns = level.spawnPoints;
    std::stable_sort(spawns.begin(), spawns.end(),
                     [](const LevelSpawnPoint& a, const LevelSpawnPoint& b) { return a.order < b.order; });
    int last = 0;
    for (std::size_t i = 0; i < spawns.size(); ++i)
        if (!spawns[i].isDefaultSpawn && spawns[i].at.distance < level.finish.distance)
            last = static_cast<int>(i);
    return last;
}

// A returning player's saves, written by the game's own store: the checkpoint reached last and the
// pieces of the next boss skin collected so far.
inline void SeedSave(const std::filesystem::path& dataDir, int spawnIndex, int skinPieces) {
    test::World world;
    auto store = engine::SqliteSettingsStore::Open(dataDir);
    ASSERT_TRUE(store);
    engine::PlayerPrefs::SetStore(store.get());
    PlayerData& data = PlayerData::Instance();
    data.spawnIndex.SetValue(spawnIndex);
    data.spawnIndex.Save();
    data.currentSkin.SetValue(skinPieces);
    data.currentSkin.Save();
    store->Flush();
    engine::PlayerPrefs::SetStore(&world.store);
}

}  // namespace shots
