/*
 * Puts the SQLite store through trouble on disk: missing write permission, a size limit,
 * overwritten bytes and a deleted WAL. The tests watch return values, the captured log and
 * SaveFailure while the trouble lasts, then open the folder again to see what was really kept. A
 * save that cannot be written stays readable and is written once that is possible, with one log
 * line for the whole outage. Two tests run their body in a forked child, one to give up root and
 * one to die without closing the store.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "persistence/PlayerPrefsData.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SqliteSettingsStore.h"
#include "support/StoreTestDir.h"

using engine::LogCapture;
using engine::SqliteSettingsStore;
namespace fs = std::filesystem;

namespace {

// Runs body in a child process and expects it to pass there. As root, permission bits do not stop
// a write, so the child drops to an unprivileged user first; a child is also what a process that
// dies without closing its store looks like.
void InChild(const std::function<void()>& body, bool unprivileged) {
    pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        // The group goes first, because a process that has given up root may no longer change it.
        // Exit code 3 tells a failed switch from failed checks, which give 1.
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        // Nothing may escape into the rest of the suite, which would then run a second time here.
        try {
            body();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "exception: " << e.what();
        }
        // _exit does not flush stdio buffers, so failures already printed could be lost without
        // this.
        std::fflush(stdout);
        // The failures are recorded in the child's own memory, so the exit code has to carry the
        // verdict to the parent.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // WEXITSTATUS means something only after a normal exit, so death by a signal is ruled out
    // first.
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's failures are printed above";
}

// Has to match, character for character, what PlayerPrefsData<int> saves, because the test
// compares it with the stored text. That is also why the test sets the application version to 1.4.
std::string LevelRecord(int level) {
    return R"({"m_Version":"1.4","m_Value":)" + std::to_string(level) + "}";
}

}  // namespace

TEST(StoreSaveFailure, ReadOnlyStoreShowsProgressAndHoldsSavesUntilWritable) {
    enum class Lock { File, Folder };
    for (Lock lock : {Lock::File, Lock::Folder}) {
        SCOPED_TRACE(lock == Lock::File ? "read-only file" : "read-only folder");
        StoreTestDir scratch;
        fs::permissions(scratch.Path(), fs::perms::all);  // the unprivileged child makes its folder here
        InChild(
            [&] {
                fs::path dir = scratch.Path() / "data";
                fs::path file = dir / "prefs.db";
                // The temporary store is destroyed at the end of this statement, so it is closed
                // before the permissions change.
                SqliteSettingsStore::Open(dir)->SetString("level", LevelRecord(7));
                // With only the folder locked, the database file itself stays writable, but SQLite
                // cannot create the files it needs beside it.
                fs::path locked = lock == Lock::File ? file : dir;
                fs::perms writable = fs::status(locked).permissions();
                fs::permissions(locked,
                                fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                fs::perm_options::remove);

                engine::Engine engine;
                engine::Application::SetVersionForTests("1.4");
                LogCapture log;
                auto store = SqliteSettingsStore::Open(dir);
                ASSERT_NE(store, nullptr) << ::testing::PrintToString(log.Texts());
                EXPECT_TRUE(store->ReadOnly());
                engine::PlayerPrefs::SetStore(store.get());

                PlayerPrefsData<int> level("level", 1);
                EXPECT_EQ(level.Value(), 7) << "the stored progress shows";
                int saved = 0;
                level.OnSaved.Add(&saved, [&](int) { ++saved; });
                log.Clear();
                // Two failures in a row, to show that the second adds no log line and that OnSaved
                // fires for neither.
                for (int next : {8, 9}) {
                    level.SetValue(next);
                    EXPECT_FALSE(level.Save());
                }
                EXPECT_EQ(saved, 0);
                EXPECT_EQ(log.Count("Save:"), 0);
                EXPECT_EQ(log.Count("saves are failing"), 1) << ::testing::PrintToString(log.Texts());
                EXPECT_TRUE(engine::PlayerPrefs::SaveFailure().has_value());
                // A new holder reads through PlayerPrefs and gets 9, not the 7 on disk, so the
                // failed save is being held.
                EXPECT_EQ(PlayerPrefsData<int>("level", 1).Value(), 9) << "the game plays on with its values";

                // The store stays open while the permission returns: it must recover without being
                // opened again.
                fs::permissions(locked, writable);
                level.SetValue(10);
                EXPECT_TRUE(level.Save());
                EXPECT_EQ(saved, 1);
                EXPECT_FALSE(engine::PlayerPrefs::SaveFailure().has_value());
                EXPECT_FALSE(store->ReadOnly());
                // PlayerPrefs was given a plain pointer, so it is cleared before the store is
                // destroyed.
                engine::PlayerPrefs::SetStore(nullptr);
                store.reset();
                EXPECT_EQ(SqliteSettingsStore::Open(dir)->GetString("level"), LevelRecord(10));
            },
            true);
    }
}

TEST(StoreSaveFailure, FullDiskHoldsTheSaveAndFlushWritesItOnceThereIsRoom) {
    StoreTestDir dir;
    SqliteSettingsStore::Options small;
    // At most 65 values of 4000 bytes fit into 256 KiB, so the bound of 1000 below only stops the
    // loop if the limit has no effect.
    small.maxBytes = 256 * 1024;
    LogCapture log;
    auto store = SqliteSettingsStore::Open(dir.Path(), small);
    ASSERT_NE(store, nullptr);
    int filled = 0;
    while (filled < 1000 && store->SetString("filler" + std::to_string(filled), std::string(4000, 'f')))
        ++filled;
    ASSERT_LT(filled, 1000) << "the size limit never took effect";
    ASSERT_EQ(log.Count("saves are failing"), 1);

    // The refused filler has already started the outage and logged its line, so the two saves
    // below must add none.
    log.Clear();
    EXPECT_FALSE(store->SetString("level", std::string(8000, '7')));
    EXPECT_FALSE(store->SetString("level", std::string(8000, '8')));
    EXPECT_TRUE(log.Lines().empty()) << "one line for the whole outage: "
                                     << ::testing::PrintToString(log.Texts());
    // The later of the two held saves wins, and reads see it although it is not on disk.
    EXPECT_EQ(store->GetString("level"), std::string(8000, '8'));
    ASSERT_TRUE(store->SaveFailure().has_value());
    EXPECT_NE(store->SaveFailure()->find("full"), std::string::npos) << *store->SaveFailure();

    // Six fillers hold 24000 bytes, more than the 8000 of the held level and the 4000 of the
    // refused filler together.
    for (int i = 0; i < 6; ++i) store->DeleteKey("filler" + std::to_string(i));
    store->Flush();
    EXPECT_FALSE(store->SaveFailure().has_value()) << *store->SaveFailure();
    EXPECT_TRUE(log.Contains("saves work again"));
    store.reset();
    store = SqliteSettingsStore::Open(dir.Path(), small);
    // Read by a newly opened store, so this value comes from disk and not from what the old one
    // held in memory.
    EXPECT_EQ(store->GetString("level"), std::string(8000, '8'));
    EXPECT_FALSE(store->HasKey("filler0"));
    EXPECT_TRUE(store->HasKey("filler6"));
}

TEST(StoreSaveFailure, DamagedPagesKeepEveryRecordThatCanStillBeRead) {
    StoreTestDir dir;
    std::map<std::string, std::string> written;
    {
        auto store = SqliteSettingsStore::Open(dir.Path());
        written["level"] = LevelRecord(23);
        written["Money"] = R"({"m_Version":"1.4","m_Value":4120})";
        for (int i = 0; i < 307; ++i) {
            char key[16];
            std::snprintf(key, sizeof key, "record%03d", i);
            // The length repeats every 50 records and the letter every 26, so the pair repeats
            // only after 650. All 307 values differ, and one salvaged under the wrong key would be
            // noticed.
            written[key] = std::string(200 + i % 50, static_cast<char>('a' + i % 26));
        }
        for (const auto& [key, value] : written) store->SetString(key, value);
    }
    fs::path file = dir.Path() / "prefs.db";
    std::string bytes = ReadBytes(file);
    // With more than 20 pages in the file, one bad page leaves most records within reach.
    ASSERT_GT(bytes.size(), 20u * 4096);
    // At the start of the middle page, where its header and cell index are.
    size_t middle = bytes.size() / 2 / 4096 * 4096;
    // The offset is rounded down to a page start: a file of 25 pages has its middle at 51200,
    // which becomes 12 * 4096 = 49152.
    for (size_t i = 0; i < 64; ++i) bytes[middle + i] = static_cast<char>(0x5A ^ (i * 13));
    WriteBytes(file, bytes);

    LogCapture log;
    auto store = SqliteSettingsStore::Open(dir.Path());
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(log.Contains("is damaged")) << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(store->GetString("level"), written["level"]);
    EXPECT_EQ(store->GetString("Money"), written["Money"]);
    std::vector<std::string> kept = store->Keys();
    EXPECT_GT(kept.size(), written.size() / 2);
    EXPECT_LT(kept.size(), written.size()) << "the damage should cost some records";
    for (const auto& key : kept) {
        // Salvage may lose records but must not invent any: each key kept has to be one that was
        // written, with its value unchanged.
        ASSERT_TRUE(written.contains(key)) << "a key that was never written: " << key;
        EXPECT_EQ(store->GetString(key), written[key]) << key;
    }
    // The first key lost bounds the stretch the log names.
    std::string firstLost;
    // The map is ordered by key, so the first one missing is also the lowest.
    for (const auto& [key, value] : written)
        if (!store->HasKey(key)) {
            firstLost = key;
            break;
        }
    EXPECT_EQ(log.Count("records were lost"), 1) << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(log.Count("copied " + std::to_string(kept.size()) + " readable records"), 1);
    ASSERT_FALSE(firstLost.empty());
    {
        // A holder whose record was lost says so by name; one whose record was kept does not.
        engine::Engine engine;
        engine::PlayerPrefs::SetStore(store.get());
        log.Clear();
        PlayerPrefsData<std::string> lost(firstLost, "");
        PlayerPrefsData<int> level("level", 1);
        EXPECT_EQ(log.Count("'" + firstLost + "' may have been lost"), 1)
            << ::testing::PrintToString(log.Texts());
        // Counted without a name, this shows that the holder of "level" logged nothing.
        EXPECT_EQ(log.Count("may have been lost"), 1);
        engine::PlayerPrefs::SetStore(nullptr);
    }
    store.reset();
    EXPECT_EQ(SqliteSettingsStore::Open(dir.Path())->Keys(), kept) << "the salvaged records are durable";
}

TEST(StoreSaveFailure, WalDeletedWhileOpenLosesNothingAcknowledged) {
    StoreTestDir dir;
    // The child is killed the way a crash kills it: no Flush, no close, so only what reached a
    // file that is still linked survives.
    InChild(
        [&] {
            LogCapture log;
            // release() gives up ownership, so no destructor closes the store, even when a failed
            // ASSERT leaves the body early.
            auto store = SqliteSettingsStore::Open(dir.Path()).release();
            ASSERT_TRUE(store->SetString("level", LevelRecord(3)));
            ASSERT_TRUE(store->SetString("Money", "100"));
            ASSERT_TRUE(store->SetString("Settings", "{}"));
            // The open descriptor still reaches the unlinked WAL, so a store that did not notice
            // would write its next saves into a file that vanishes with the process.
            fs::remove(dir.Path() / "prefs.db-wal");
            // From here on one key is overwritten, one is new and one is deleted, so each kind of
            // change is tried after the loss.
            ASSERT_TRUE(store->SetString("level", LevelRecord(4)));
            ASSERT_TRUE(store->SetString("Inventory", "[1,2]"));
            ASSERT_TRUE(store->DeleteKey("Money"));
            EXPECT_EQ(log.Count("WAL was deleted"), 1) << ::testing::PrintToString(log.Texts());
            std::fflush(stdout);
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        false);
    auto store = SqliteSettingsStore::Open(dir.Path());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetString("level"), LevelRecord(4));
    EXPECT_EQ(store->GetString("Inventory"), "[1,2]");
    EXPECT_FALSE(store->HasKey("Money"));
    // Settings was saved before the WAL was removed and not touched again, so it shows that
    // earlier saves were carried over too.
    EXPECT_EQ(store->GetString("Settings"), "{}");
}
