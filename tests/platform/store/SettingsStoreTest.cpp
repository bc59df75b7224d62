/*
 * Runs one set of checks against both settings backends through their shared interface. The test
 * parameter is a factory, which SetUp calls with the test's directory; the bodies then use the
 * store alone, and TearDown requires that nothing was logged on the way. Two of the tests feed the
 * same list of awkward keys and values through the store, once read back directly and once after a
 * flush.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/Log.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/SqliteSettingsStore.h"
#include "support/StoreTestDir.h"

using engine::SettingsStore;

namespace {

// Both backends must behave the same to the game; every test here runs over each.
struct Backend {
    const char* name;
    // Takes a directory so that both factories share one signature; the memory backend ignores it.
    std::function<std::unique_ptr<SettingsStore>(const std::filesystem::path&)> make;
};

const Backend kBackends[] = {
    {"Memory", [](const std::filesystem::path&) { return std::make_unique<engine::MemorySettingsStore>(); }},
    {"Sqlite", [](const std::filesystem::path& dir) { return engine::SqliteSettingsStore::Open(dir); }},
};

// gtest finds this through the namespace of Backend, so it has to stay beside the struct. Without
// it a failure would show the parameter as raw bytes.
void PrintTo(const Backend& backend, std::ostream* os) { *os << backend.name; }

class SettingsStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        store = GetParam().make(dir.Path());
        // A fatal failure in SetUp makes gtest skip the test body, so the bodies may use the store
        // without a null check.
        ASSERT_NE(store, nullptr);
    }
    void TearDown() override { EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Texts()); }

    // Members are destroyed in reverse order: the store closes first, while the log capture and
    // the directory still exist.
    StoreTestDir dir;
    engine::LogCapture log;
    std::unique_ptr<SettingsStore> store;
};

struct Entry {
    std::string key;
    std::string value;
};

const std::vector<Entry>& AwkwardEntries() {
    // The strings with zero bytes need explicit lengths, because construction from a plain literal
    // stops at the first zero: "nul", the zero and "key" make 7, and the value's 4 include its
    // trailing zero.
    static const std::vector<Entry> entries = {
        {"level", "7"},
        {"", "an empty key is still a key"},
        {"empty value", ""},
        {"AppInfo", R"({"m_Version":"1.4","m_Value":{"version":"1.4"}})"},
        {"等级", "日本語 ✓ \t\n\r"},
        {"quote'; DROP TABLE prefs; --", "\"'%_?1"},
        {std::string("nul\0key", 7), std::string("a\0b\0", 4)},
        {"big", std::string(200000, 'x')},
    };
    return entries;
}

}  // namespace

TEST_P(SettingsStoreTest, EveryValueReadsBackExactly) {
    for (const auto& e : AwkwardEntries()) store->SetString(e.key, e.value);
    for (const auto& e : AwkwardEntries()) {
        EXPECT_TRUE(store->HasKey(e.key)) << e.key;
        EXPECT_EQ(store->GetString(e.key, "default"), e.value) << e.key;
    }
}

TEST_P(SettingsStoreTest, AbsentKeyGivesTheDefault) {
    store->SetString("present", "1");
    EXPECT_FALSE(store->HasKey("absent"));
    EXPECT_EQ(store->GetString("absent"), "");
    EXPECT_EQ(store->GetString("absent", "fallback"), "fallback");
    EXPECT_FALSE(store->HasKey("Present")) << "keys are case-sensitive";
}

TEST_P(SettingsStoreTest, SetReplacesAndDeleteRemoves) {
    store->SetString("Money", "10");
    store->SetString("Money", "25");
    EXPECT_EQ(store->GetString("Money"), "25");
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"Money"});

    store->DeleteKey("Money");
    // Deleting a key that was never set has to be silent as well as harmless, since TearDown fails
    // on a logged line.
    store->DeleteKey("never there");
    EXPECT_FALSE(store->HasKey("Money"));
    EXPECT_EQ(store->GetString("Money", "gone"), "gone");
    EXPECT_TRUE(store->Keys().empty());
}

TEST_P(SettingsStoreTest, KeysListsEveryKeySorted) {
    for (const char* key : {"level", "Money", "AppInfo", "level", "Settings"}) store->SetString(key, "v");
    store->SetString("doomed", "v");
    store->DeleteKey("doomed");
    // Order is by byte value, so capitals come before "level", and the key set twice is listed
    // once.
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"AppInfo", "Money", "Settings", "level"}));
}

TEST_P(SettingsStoreTest, FlushKeepsEverything) {
    for (const auto& e : AwkwardEntries()) store->SetString(e.key, e.value);
    store->Flush();
    store->SetString("after flush", "1");
    store->Flush();
    for (const auto& e : AwkwardEntries()) EXPECT_EQ(store->GetString(e.key), e.value) << e.key;
    EXPECT_EQ(store->GetString("after flush"), "1");
}

// The backend name becomes the end of the test name, so it must be unique and made of characters
// gtest accepts there: letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, SettingsStoreTest, ::testing::ValuesIn(kBackends),
                         [](const auto& info) { return std::string(info.param.name); });
