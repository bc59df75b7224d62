/*
 * Tests the holder that keeps one value in memory and stores it as a JSON record with the
 * application version. A holder reads the store when it is created, and after that only Save and
 * Dispose write to it. OnChanged follows each assignment and OnSaved each successful save.
 * Unreadable records fall back to the default, and a resolver can turn an old format into a record
 * before it is parsed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "persistence/JsonRecord.h"
#include "persistence/PlayerPrefsData.h"
#include "platform/core/Application.h"
#include "platform/store/PlayerPrefs.h"
#include "support/World.h"

namespace {

// JSON_RECORD names the fields to store. Their names become the keys, in the order listed, as the
// round trip test below checks.
struct Record {
    int count = 0;
    std::string label;
    std::vector<float> values;
    JSON_RECORD(Record, count, label, values)
};

class PlayerPrefsDataTest : public ::testing::Test {
protected:
    // Fixes the version because it is part of each record and log line compared below. SetUp runs
    // after the world has been built.
    void SetUp() override { engine::Application::SetVersionForTests("1.4"); }
    test::World world;
};

TEST_F(PlayerPrefsDataTest, NothingStoredGivesTheDefaultAndNoVersion) {
    PlayerPrefsData<int> level("level", 1);
    EXPECT_EQ(level.Value(), 1);
    EXPECT_EQ(level.Version(), "");
}

TEST_F(PlayerPrefsDataTest, SaveWritesTheExactRecordLogsOnceAndRaisesOnSaved) {
    PlayerPrefsData<int> holder("level", 1);
    std::vector<int> saved;
    holder.OnSaved.Add(&saved, [&](int v) { saved.push_back(v); });
    holder.SetValue(5);
    // Drops what was logged so far, so that the comparison below sees only the line from Save.
    world.log.Clear();
    holder.Save();
    EXPECT_EQ(world.store.GetString("level"), R"({"m_Version":"1.4","m_Value":5})");
    EXPECT_EQ(world.log.Texts(), (std::vector<std::string>{"Save:  v. 1.4 level = 5"}));
    EXPECT_EQ(saved, (std::vector<int>{5}));
    // Saving is what sets the version; before it the holder reports an empty one, even when a
    // record was read.
    EXPECT_EQ(holder.Version(), "1.4");
}

TEST_F(PlayerPrefsDataTest, AValueChangedWithoutSaveIsNotStored) {
    PlayerPrefsData<int>("level", 1).Save();
    PlayerPrefsData<int> first("level", 1);
    first.SetValue(7);
    // Two holders with the same key share only the store. The 7 lives in the first one's memory,
    // so the second reads the saved 1.
    PlayerPrefsData<int> second("level", 1);
    EXPECT_EQ(second.Value(), 1);
}

TEST_F(PlayerPrefsDataTest, EveryAssignmentRaisesOnChangedEvenWhenUnchanged) {
    PlayerPrefsData<int> holder("Money", 0);
    int changes = 0;
    holder.OnChanged.Add(&changes, [&](int) { ++changes; });
    holder.SetValue(3);
    holder.SetValue(3);
    // The new value is not compared with the old one, so listeners must cope with being called
    // when nothing differs.
    EXPECT_EQ(changes, 2);
}

TEST_F(PlayerPrefsDataTest, DisposeLeavesAnEmptyKeyAndTheNextHolderReadsItsDefault) {
    PlayerPrefsData<int> holder("level", 1);
    holder.SetValue(9);
    holder.Save();
    holder.Dispose();
    // The type's zero, not the default of 1 given to the constructor.
    EXPECT_EQ(holder.Value(), 0);
    EXPECT_TRUE(world.store.HasKey("level"));
    EXPECT_EQ(world.store.GetString("level"), "");
    // An empty text counts as nothing stored, so a new holder takes its own default, here 3,
    // although the key still exists.
    EXPECT_EQ(PlayerPrefsData<int>("level", 3).Value(), 3);
}

TEST_F(PlayerPrefsDataTest, AnOlderVersionsRecordReadsTheSame) {
    world.store.SetString("level", R"({"m_Version":"0.9","m_Value":12})");
    PlayerPrefsData<int> holder("level", 1);
    EXPECT_EQ(holder.Value(), 12);
    EXPECT_EQ(holder.Version(), "");  // the stored version is never read
}

TEST_F(PlayerPrefsDataTest, RecordsAndFloatsRoundTripExactly) {
    Record r{3, "three", {0.1f, 1.f / 3.f, 1e-7f, 123456.78f}};
    PlayerPrefsData<Record> holder("rec", Record{});
    holder.SetValue(r);
    holder.Save();
    // Searching backwards from position 0 can only match at the start, so this is a prefix check.
    // The floats after it are judged by reading them back.
    EXPECT_EQ(world.store.GetString("rec").rfind(
                  R"({"m_Version":"1.4","m_Value":{"count":3,"label":"three","values":[)", 0),
              0u);
    PlayerPrefsData<Record> back("rec", Record{});
    // Compared without tolerance: the written digits must restore each float exactly, including
    // 1/3, which has no finite decimal form.
    EXPECT_EQ(back.Value().values, r.values);
    EXPECT_EQ(back.Value().label, "three");

    PlayerPrefsData<float> f("f", 0.f);
    f.SetValue(0.1f);
    f.Save();
    // Written with just enough digits to restore the float: 0.1, not the longer 0.100000001 that
    // the stored bits stand for.
    EXPECT_EQ(world.store.GetString("f"), R"({"m_Version":"1.4","m_Value":0.1})");
    EXPECT_EQ(PlayerPrefsData<float>("f", 0.f).Value(), 0.1f);
}

TEST_F(PlayerPrefsDataTest, ADamagedRecordReadsAsItsDefaultWithAClearLineAndLeavesOtherKeys) {
    struct Case {
        const char* stored;
    };
    // In turn: no JSON at all, a missing value, a value of the wrong type, an array in place of an
    // object, and a record without its closing brace.
    const Case cases[] = {{"{not json"},
                          {R"({"m_Version":"1.4"})"},
                          {R"({"m_Version":"1.4","m_Value":"seven"})"},
                          {"[1,2,3]"},
                          {R"({"m_Version":"1.4","m_Value":5)"}};
    for (const Case& c : cases) {
        world.store.SetString("level", c.stored);
        // A sound record beside the damaged one, to show that the fallback is limited to a single
        // key.
        world.store.SetString("Money", R"({"m_Version":"1.4","m_Value":250})");
        world.log.Clear();
        PlayerPrefsData<int> level("level", 1);
        PlayerPrefsData<int> money("Money", 0);
        EXPECT_EQ(level.Value(), 1) << c.stored;
        EXPECT_EQ(money.Value(), 250) << c.stored;
        EXPECT_TRUE(world.log.Contains("stored value 'level'")) << c.stored;
        // The damaged text stays until the next save replaces it.
        EXPECT_EQ(world.store.GetString("level"), c.stored);
    }
}

// Accepts just the raw text "5" and answers with a complete record, which is then parsed like any
// stored one. Returning false means there is nothing to migrate.
struct Migrator : IDataResolver {
    bool Resolve(const std::string& data, std::string& resolved) override {
        if (data != "5") return false;
        resolved = R"({"m_Version":"0.1","m_Value":50})";
        return true;
    }
};

TEST_F(PlayerPrefsDataTest, AResolverMigratesTheRawRecordAndLogsIt) {
    world.store.SetString("old", "5");
    Migrator m;
    PlayerPrefsData<int> holder("old", &m);
    EXPECT_EQ(holder.Value(), 50);
    EXPECT_TRUE(world.log.Contains(R"(Resolved from: 5 to: {"m_Version":"0.1","m_Value":50})"));
    PlayerPrefsData<int> absent("absent", &m);
    // A holder built with a resolver is given no default, so with no record it starts from the
    // type's zero.
    EXPECT_EQ(absent.Value(), 0);
}

}  // namespace

TEST_F(PlayerPrefsDataTest, ARefusedSaveNeitherLogsNorRaisesOnSavedAndTheNextOneDoes) {
    PlayerPrefsData<int> holder("level", 1);
    std::vector<int> saved;
    holder.OnSaved.Add(&saved, [&](int v) { saved.push_back(v); });
    world.store.RefuseWrites("disk full");
    holder.SetValue(5);
    world.log.Clear();
    // The result of Save is the caller's sign that the value did not reach the store; no log line
    // and no event tells of it.
    EXPECT_FALSE(holder.Save());
    EXPECT_TRUE(world.log.Lines().empty()) << ::testing::PrintToString(world.log.Texts());
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(engine::PlayerPrefs::SaveFailure(), std::optional<std::string>("disk full"));

    world.store.AcceptWrites();
    // The subscription survives the refusal. Only the 6 is reported as saved, and the refused 5 is
    // not delivered later.
    holder.SetValue(6);
    EXPECT_TRUE(holder.Save());
    EXPECT_EQ(world.log.Texts(), (std::vector<std::string>{"Save:  v. 1.4 level = 6"}));
    EXPECT_EQ(saved, (std::vector<int>{6}));
    // The remembered reason is cleared by the next save that succeeds.
    EXPECT_FALSE(engine::PlayerPrefs::SaveFailure().has_value());
}
