/*
 * Checks what the SQLite store does with its files: reopening, moving damage aside, refusing
 * locked or unreachable paths, waiting for other writers and folding the WAL back. The tests
 * prepare prefs.db through the store, as raw bytes or through a second SQLite connection, then
 * compare what Open and the store return with the files in the directory and the captured log.
 * Where a test reopens a file, it first closes the earlier store by a scope or a reset, so that
 * the values come from disk.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <set>
#include <thread>

#include "platform/core/Log.h"
#include "platform/store/SqliteSettingsStore.h"
#include "support/StoreTestDir.h"

using engine::LogCapture;
using engine::SqliteSettingsStore;
namespace fs = std::filesystem;

namespace {

// The -wal and -shm companions share the copy's prefix and are skipped, so one damaged store
// counts as one entry.
std::vector<fs::path> DamagedCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("prefs.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            found.push_back(entry.path());
    }
    // Directory iteration has no promised order; sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

// Returns void because gtest's ASSERT macros need that. Opening creates the file if it is missing.
void Exec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A real store file whose b-tree pages are then overwritten, so its header still looks right.
std::string StoreWithCorruptPages(const fs::path& scratch) {
    {
        // The scope closes the store before its file is read. The values alone come to 300 * 300 =
        // 90,000 bytes, well above the eight blocks of 4096 expected below.
        auto store = SqliteSettingsStore::Open(scratch);
        for (int i = 0; i < 300; ++i)
            store->SetString("key" + std::to_string(i), std::string(300, 'a' + i % 26));
    }
    std::string bytes = ReadBytes(scratch / "prefs.db");
    // Guards the loop below, which writes up to byte 24,575 and would run past the end of a much
    // smaller file.
    EXPECT_GT(bytes.size(), 8u * 4096);
    // Overwrites bytes 8192 to 24,575 and leaves the first two blocks and the tail alone, so some
    // records can still be read. The pattern varies by position: at 8192 the low byte of i * 7 is
    // 0 and gives 0xA5, and the next byte gives 0xA5 ^ 7 = 0xA2.
    for (size_t i = 2 * 4096; i < 6 * 4096; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 7));
    return bytes;
}

std::string ForeignDatabase(const fs::path& scratch, const char* sql) {
    fs::path file = scratch / "foreign.db";
    // Two cases use the same scratch directory, and the second CREATE TABLE prefs would fail on
    // the first one's file.
    fs::remove(file);
    Exec(file, sql);
    return ReadBytes(file);
}

}  // namespace

TEST(SqliteSettingsStore, HealthyFileKeepsEveryValueAcrossReopen) {
    StoreTestDir dir;
    LogCapture log;
    {
        // The test makes neither of the two nested directories, so Open has to create them.
        auto store = SqliteSettingsStore::Open(dir.Path() / "nested" / "data");
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->Path(), dir.Path() / "nested" / "data" / "prefs.db");
        for (int i = 0; i < 50; ++i)
            store->SetString("key" + std::to_string(i), "value " + std::to_string(i));
        store->SetString("key7", "replaced");
        store->DeleteKey("key9");
    }
    // The second pass shows that opening and closing the store in the first one left the file
    // intact.
    for (int reopen = 0; reopen < 2; ++reopen) {
        auto store = SqliteSettingsStore::Open(dir.Path() / "nested" / "data");
        ASSERT_NE(store, nullptr);
        // Of 50 keys one was replaced, which adds none, and one was deleted: 49 remain.
        EXPECT_EQ(store->Keys().size(), 49u);
        EXPECT_EQ(store->GetString("key0"), "value 0");
        EXPECT_EQ(store->GetString("key49"), "value 49");
        EXPECT_EQ(store->GetString("key7"), "replaced");
        EXPECT_FALSE(store->HasKey("key9"));
    }
    EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Texts());
    EXPECT_TRUE(DamagedCopies(dir.Path() / "nested" / "data").empty());
}

TEST(SqliteSettingsStore, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    StoreTestDir scratch;
    struct Case {
        const char* name;
        std::string bytes;
        // Puts a prefs.db-wal beside the file, which has to move along with it under the copy's
        // name; left behind, it would sit next to the fresh database.
        bool withWal;
        bool salvages = false;  // some of its records can still be read
    };
    // The torn header has an explicit length because it contains zero bytes: 15 characters of text
    // plus 3 bytes make 18. The last two cases are well-formed SQLite files whose prefs table has
    // the wrong shape, which must count as damage too.
    const Case cases[] = {
        {"garbage bytes", std::string(8192, '\x5c') + "not sqlite", false},
        {"a text file", "level=7\nMoney=100\n", true},
        {"a torn header", std::string("SQLite format 3\0\x10\x00", 18), false},
        {"corrupt pages", StoreWithCorruptPages(scratch.Path() / "corrupt"), false, true},
        {"another program's table",
         ForeignDatabase(scratch.Path(),
                         "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('a', x'07');"),
         false},
        {"a table without a unique key",
         ForeignDatabase(scratch.Path(),
                         "CREATE TABLE prefs(key TEXT, value TEXT); INSERT INTO prefs VALUES('a', 'b');"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A directory for each case keeps the count of copies at exactly one.
        StoreTestDir dir;
        fs::path file = dir.Path() / "prefs.db";
        WriteBytes(file, c.bytes);
        if (c.withWal) WriteBytes(dir.Path() / "prefs.db-wal", "stale wal of the damaged file");

        LogCapture log;
        auto store = SqliteSettingsStore::Open(dir.Path());
        ASSERT_NE(store, nullptr);

        auto copies = DamagedCopies(dir.Path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadBytes(copies[0]), c.bytes) << "the damaged bytes are kept for inspection";
        // What follows the prefix must be 15 characters: eight, a dash at index 8, and six more.
        std::string stamp = copies[0].filename().string().substr(std::string("prefs.db.damaged-").size());
        EXPECT_EQ(stamp.size(), 15u) << stamp;
        EXPECT_EQ(stamp[8], '-') << stamp;
        if (c.withWal) EXPECT_EQ(ReadBytes(copies[0].string() + "-wal"), "stale wal of the damaged file");

        // Moving the file aside logs one error naming both paths; salvaging records adds a second
        // line.
        ASSERT_EQ(log.Lines().size(), c.salvages ? 2u : 1u) << ::testing::PrintToString(log.Texts());
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
        EXPECT_TRUE(log.Contains(file.string() + " is damaged"));
        EXPECT_TRUE(log.Contains(copies[0].string())) << log.Lines()[0].text;

        // A store starts empty unless records could be salvaged into it.
        EXPECT_EQ(store->Keys().empty(), !c.salvages);
        store->SetString("level", "2");
        // Closing before the next Open makes "level" come from the file. The new file must pass as
        // healthy, so the number of copies stays at one.
        store.reset();
        store = SqliteSettingsStore::Open(dir.Path());
        EXPECT_EQ(store->GetString("level"), "2");
        EXPECT_EQ(DamagedCopies(dir.Path()).size(), 1u);
    }
}

TEST(SqliteSettingsStore, EmptyFileIsAnEmptyStoreNotDamage) {
    StoreTestDir dir;
    // SQLite itself takes a file of zero bytes for a new, empty database.
    WriteBytes(dir.Path() / "prefs.db", "");
    LogCapture log;
    auto store = SqliteSettingsStore::Open(dir.Path());
    ASSERT_NE(store, nullptr);
    store->SetString("level", "3");
    EXPECT_EQ(store->GetString("level"), "3");
    EXPECT_TRUE(DamagedCopies(dir.Path()).empty());
    EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Texts());
}

TEST(SqliteSettingsStore, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    StoreTestDir dir;
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        WriteBytes(dir.Path() / "prefs.db", "damage number " + std::to_string(i));
        // The returned store is a temporary that closes at the end of this statement, so the next
        // round overwrites a file that no store holds open.
        ASSERT_NE(SqliteSettingsStore::Open(dir.Path()), nullptr);
    }
    // Compares contents, not names: had one copy replaced another, the set would hold fewer than
    // three strings.
    std::set<std::string> kept;
    for (const auto& copy : DamagedCopies(dir.Path())) kept.insert(ReadBytes(copy));
    EXPECT_EQ(kept, (std::set<std::string>{"damage number 0", "damage number 1", "damage number 2"}));
}

TEST(SqliteSettingsStore, UnusableDirectoryGivesNoStoreAndSaysWhy) {
    StoreTestDir dir;
    WriteBytes(dir.Path() / "a file", "x");
    LogCapture log;
    // A regular file stands where a parent directory is needed, so "data" cannot be created. Here
    // Open returns null, whereas for a damaged file it starts a new store.
    EXPECT_EQ(SqliteSettingsStore::Open(dir.Path() / "a file" / "data"), nullptr);
    EXPECT_TRUE(log.Contains("cannot create directory")) << ::testing::PrintToString(log.Texts());
}

TEST(SqliteSettingsStore, LockedFileIsNotTakenForDamage) {
    StoreTestDir dir;
    {
        auto store = SqliteSettingsStore::Open(dir.Path());
        store->SetString("level", "5");
    }
    // Another program holds the file in an exclusive transaction of the old journal kind.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.Path() / "prefs.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value='6';",
                     nullptr, nullptr, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(other);
    {
        LogCapture log;
        EXPECT_EQ(SqliteSettingsStore::Open(dir.Path()), nullptr);
        EXPECT_TRUE(log.Contains("is not usable")) << ::testing::PrintToString(log.Texts());
        // Moving a file aside while another program is using it would take away good data, so a
        // lock must leave it in place.
        EXPECT_TRUE(DamagedCopies(dir.Path()).empty());
    }
    // The rollback drops the uncommitted '6'. In exclusive locking mode a connection keeps its
    // file locks after the transaction ends, so the close is needed too before the store can open.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    LogCapture log;
    auto store = SqliteSettingsStore::Open(dir.Path());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetString("level"), "5");
}

TEST(SqliteSettingsStore, WriteBlockedByAnotherWriterWaitsThenIsHeldUntilItGoesThrough) {
    StoreTestDir dir;
    auto store = SqliteSettingsStore::Open(dir.Path());
    store->SetString("Money", "10");

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.Path() / "prefs.db").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock without changing anything, so the store's own write has
    // to wait for it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        // Held past the busy timeout: the write reports failure, says which key, and the game
        // goes on reading the value it asked for.
        LogCapture log;
        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(store->SetString("Money", "20"));
        auto waited = std::chrono::steady_clock::now() - start;
        // Half the timeout tells a real wait from an instant failure without depending on exact
        // timing.
        EXPECT_GE(waited, std::chrono::milliseconds(SqliteSettingsStore::kBusyTimeoutMs / 2));
        EXPECT_EQ(log.Count("\"Money\""), 1) << ::testing::PrintToString(log.Texts());
        EXPECT_EQ(store->GetString("Money"), "20");
        // The failure stays on record until a write goes through; the next block sees it cleared.
        EXPECT_TRUE(store->SaveFailure().has_value());
    }
    {
        // Released within the timeout: the write just waits and goes through.
        LogCapture log;
        // The main thread leaves this connection alone until join returns. The 50 ms must stay
        // below the busy timeout, or the write would fail as before.
        std::thread release([other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        });
        EXPECT_TRUE(store->SetString("Money", "30"));
        release.join();
        // The single line is the message of recovery, so the wait itself must not be logged.
        EXPECT_EQ(log.Lines().size(), 1u) << ::testing::PrintToString(log.Texts());
        EXPECT_TRUE(log.Contains("saves work again"));
        EXPECT_EQ(store->GetString("Money"), "30");
        EXPECT_FALSE(store->SaveFailure().has_value());
    }
    sqlite3_close(other);
    // While the store lives it can answer with a value it merely holds; closing it and opening
    // another proves that "30" reached the file.
    store.reset();
    EXPECT_EQ(SqliteSettingsStore::Open(dir.Path())->GetString("Money"), "30");
}

// The WAL header's checkpoint sequence number; it goes up each time the WAL starts from its beginning.
uint32_t WalSequence(const fs::path& wal) {
    std::string header = ReadBytes(wal).substr(0, 32);
    if (header.size() < 16) return 0;
    uint32_t n = 0;
    // The four bytes are big-endian: 00 00 01 02 gives 258. Without the unsigned cast, a byte of
    // 0x80 or more could be sign-extended and overwrite the higher bits.
    for (int i = 12; i < 16; ++i) n = n << 8 | static_cast<unsigned char>(header[i]);
    return n;
}

TEST(SqliteSettingsStore, WalIsFoldedBackInTheBackgroundAndEmptiedByFlush) {
    StoreTestDir dir;
    LogCapture log;
    auto store = SqliteSettingsStore::Open(dir.Path());
    fs::path file = dir.Path() / "prefs.db", wal = dir.Path() / "prefs.db-wal";
    // Taken before the writes, as the baseline for the growth that checkpoints cause.
    auto initialSize = fs::file_size(file);
    const std::string record(400, 'r');
    // Not a whole number of batches, so that some frames are left over when saving stops.
    const int writes = 3 * SqliteSettingsStore::kWritesPerCheckpoint + 37;
    for (int i = 0; i < writes; ++i) store->SetString("record" + std::to_string(i), record);

    // Nobody but the background thread checkpoints here, so only it can grow the main file.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits for 100 * 400 = 40,000 bytes of growth, or for the deadline; the check after the loop
    // tells which of them ended it.
    while (fs::file_size(file) < initialSize + 100 * record.size() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(fs::file_size(file), initialSize + 100 * record.size());

    // Once saving pauses, the last frames are copied too, so the next write starts the WAL from
    // its beginning instead of growing it.
    std::this_thread::sleep_for(std::chrono::milliseconds(SqliteSettingsStore::kCheckpointDelayMs + 750));
    // Sequence and size must be read before the next write, because that write restarts the WAL.
    // SQLite then reuses the file from its start without shortening it, so the sequence goes up by
    // one and the size must not grow.
    uint32_t sequence = WalSequence(wal);
    auto walSize = fs::file_size(wal);
    store->SetString("after the pause", "1");
    EXPECT_EQ(WalSequence(wal), sequence + 1);
    EXPECT_LE(fs::file_size(wal), walSize);

    store->Flush();
    // Flush goes further than the background checkpoint, which leaves the WAL file at its size.
    EXPECT_EQ(fs::file_size(wal), 0u);

    // The main file alone now holds the whole store: a copy of it without the WAL reads complete.
    StoreTestDir copyDir;
    // Copying while the store is open works here because Flush has emptied the WAL and nothing was
    // written since.
    fs::copy_file(file, copyDir.Path() / "prefs.db");
    auto copy = SqliteSettingsStore::Open(copyDir.Path());
    // The extra key is "after the pause".
    EXPECT_EQ(copy->Keys().size(), writes + 1u);
    EXPECT_EQ(copy->GetString("after the pause"), "1");
    EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Texts());
}
