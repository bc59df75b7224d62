/*
 * Checks that the static PlayerPrefs calls reach whichever store was set last, and what they do
 * when there is none. A store can be set only while an Engine is running, and the setting ends
 * with that engine. The tests look into the store directly as well as through PlayerPrefs, so a
 * write that went astray would show.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/PlayerPrefs.h"

using engine::PlayerPrefs;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    // Declared before the engine and therefore destroyed after it, so this store outlasts the
    // engine it is set under.
    engine::MemorySettingsStore store;
    engine::Engine engine;
};

}  // namespace

TEST_F(PlayerPrefsTest, ForwardsToTheCurrentStore) {
    PlayerPrefs::SetStore(&store);
    EXPECT_EQ(PlayerPrefs::Store(), &store);
    PlayerPrefs::SetString("level", "4");
    EXPECT_EQ(store.GetString("level"), "4");
    EXPECT_TRUE(PlayerPrefs::HasKey("level"));
    EXPECT_EQ(PlayerPrefs::GetString("level", "1"), "4");
    EXPECT_EQ(PlayerPrefs::GetString("Money", "0"), "0");
    PlayerPrefs::DeleteKey("level");
    EXPECT_FALSE(store.HasKey("level"));

    engine::MemorySettingsStore other;
    other.SetString("level", "9");
    PlayerPrefs::SetStore(&other);
    EXPECT_EQ(PlayerPrefs::GetString("level"), "9");
}

TEST_F(PlayerPrefsTest, WithoutAStoreReadsGiveDefaultsAndEachWriteLogsOneError) {
    PlayerPrefs::SetStore(&store);
    PlayerPrefs::SetString("level", "4");
    PlayerPrefs::SetStore(nullptr);

    engine::LogCapture log;
    EXPECT_EQ(PlayerPrefs::Store(), nullptr);
    EXPECT_EQ(PlayerPrefs::GetString("level", "1"), "1");
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
    PlayerPrefs::Flush();
    // Reads and Flush stay silent without a store; nothing is lost by them, unlike the two writes
    // below.
    EXPECT_TRUE(log.Lines().empty());

    PlayerPrefs::SetString("level", "5");
    PlayerPrefs::DeleteKey("Money");
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_TRUE(log.Lines()[0].text.find("\"level\"") != std::string::npos) << log.Lines()[0].text;
    EXPECT_TRUE(log.Lines()[1].text.find("\"Money\"") != std::string::npos) << log.Lines()[1].text;
    // The refused "5" must not have reached the store that was detached.
    EXPECT_EQ(store.GetString("level"), "4");
}

TEST(PlayerPrefs, TheStoreBelongsToTheEngineItWasSetUnder) {
    engine::MemorySettingsStore store;
    store.SetString("level", "4");
    {
        engine::Engine first;
        PlayerPrefs::SetStore(&store);
        EXPECT_EQ(PlayerPrefs::GetString("level"), "4");
    }
    engine::LogCapture log;
    {
        engine::Engine next;
        // The store object is still alive here, but the setting went with the first engine.
        EXPECT_EQ(PlayerPrefs::Store(), nullptr);
        EXPECT_EQ(PlayerPrefs::GetString("level", "1"), "1");
    }
    // With no engine running there is nowhere to keep a store: refused, said so, nothing written.
    PlayerPrefs::SetStore(&store);
    EXPECT_EQ(PlayerPrefs::Store(), nullptr);
    PlayerPrefs::SetString("level", "5");
    EXPECT_EQ(store.GetString("level"), "4");
    // One line is for the refused SetStore and one for the SetString after it; the reads under the
    // second engine logged nothing.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].text.find("no engine"), std::string::npos) << log.Lines()[0].text;
}
