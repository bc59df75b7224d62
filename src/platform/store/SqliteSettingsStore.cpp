#include "platform/store/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>

#include "platform/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

enum class OpenFailure { None, Damaged, Unavailable };

struct OpenAttempt {
    sqlite3* db = nullptr;
    OpenFailure failure = OpenFailure::None;
    std::string reason;
};

std::string Describe(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

// Only what SQLite says about the bytes of the file counts as damage. A lock held by another
// program, a full disk or an I/O error say nothing about the contents, and moving a healthy file
// aside for them would hide the player's progress.
OpenFailure Classify(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenFailure::Damaged
                                                                 : OpenFailure::Unavailable;
}

OpenAttempt Fail(sqlite3* db, OpenFailure failure, std::string reason) {
    sqlite3_close_v2(db);
    return {nullptr, failure, std::move(reason)};
}

// Runs a statement to its end; the first column of the first row goes to `firstRow`.
int Run(sqlite3* db, const char* sql, std::string* firstRow = nullptr, std::string* allRows = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        std::string row = text ? reinterpret_cast<const char*>(text) : "";
        if (first && firstRow) *firstRow = row;
        if (allRows && allRows->size() < 300) *allRows += (allRows->empty() ? "" : "; ") + row;
        first = false;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

OpenAttempt TryOpen(const fs::path& file, const char* vfs) {
    std::error_code ec;
    bool existed = fs::exists(file, ec);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, vfs);
    if (rc != SQLITE_OK) {
        bool damaged = (rc & 0xff) == SQLITE_CANTOPEN ? existed : Classify(rc) == OpenFailure::Damaged;
        return Fail(db, damaged ? OpenFailure::Damaged : OpenFailure::Unavailable,
                    "cannot open: " + Describe(db, rc));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, SqliteSettingsStore::kBusyTimeoutMs);
    // Closing the last connection would fold its WAL into the file and delete the WAL. For a
    // file that turns out damaged, both must be moved aside exactly as they were found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    std::string verdict, problems;
    rc = Run(db, "PRAGMA quick_check", &verdict, &problems);
    if (rc != SQLITE_OK) return Fail(db, Classify(rc), "quick_check failed: " + Describe(db, rc));
    if (verdict != "ok") return Fail(db, OpenFailure::Damaged, "quick_check: " + problems);

    // Before anything is written to it: a database with a prefs table of another shape is not ours.
    sqlite3_stmt* probe = nullptr;
    rc = sqlite3_prepare_v2(db, kUpsert, -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (rc != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db);
        if (!message.starts_with("no such table")) {
            if (Classify(rc) == OpenFailure::Unavailable && (rc & 0xff) != SQLITE_ERROR)
                return Fail(db, OpenFailure::Unavailable, "cannot read: " + Describe(db, rc));
            return Fail(db, OpenFailure::Damaged, "unexpected layout: " + message);
        }
    }

    std::string mode;
    rc = Run(db, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return Fail(db, Classify(rc), "cannot switch to WAL: " + Describe(db, rc));
    if (mode != "wal")
        Log::Warning("Settings store " + file.string() + " runs in journal mode " + mode + ", not WAL");

    // A full sync on commit makes a returned write survive power loss, not only a crash.
    // The checkpoints are ours to schedule, so SQLite must not run one inside a frame's write.
    rc = Run(db, "PRAGMA synchronous=FULL");
    if (rc == SQLITE_OK) rc = Run(db, "PRAGMA journal_size_limit=4194304");
    if (rc == SQLITE_OK) rc = sqlite3_wal_autocheckpoint(db, 0);
    if (rc == SQLITE_OK)
        rc = Run(db,
                 "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
                 "WITHOUT ROWID");
    if (rc != SQLITE_OK) return Fail(db, Classify(rc), "cannot set up: " + Describe(db, rc));
    return {db, OpenFailure::None, {}};
}

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool AnyExists(const std::string& base) {
    std::error_code ec;
    return fs::exists(base, ec) || fs::exists(base + "-wal", ec) || fs::exists(base + "-shm", ec);
}

// Moves the damaged file and its companions aside, never over an earlier damaged copy.
bool MoveAside(const fs::path& file, const std::string& reason) {
    std::string base = file.string() + ".damaged-" + TimeStamp();
    std::string aside = base;
    for (int n = 1; AnyExists(aside); ++n) aside = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        Log::Error("Settings store " + file.string() + " is damaged (" + reason +
                   ") and cannot be moved aside to " + aside + ": " + ec.message());
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path companion = file.string() + suffix;
        if (!fs::exists(companion, ec)) continue;
        fs::rename(companion, aside + suffix, ec);
        if (ec) {
            // A stale WAL beside a fresh file would be replayed into it, so the fresh start must not happen.
            Log::Error("Settings store: cannot move " + companion.string() + " aside to " + aside + suffix +
                       ": " + ec.message());
            return false;
        }
    }
    Log::Error("Settings store " + file.string() + " is damaged (" + reason + "); moved it aside to " +
               aside + " and started a fresh store");
    return true;
}

bool Bind(sqlite3_stmt* stmt, int index, const std::string& text) {
    if (text.size() > INT_MAX) return false;
    return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) ==
           SQLITE_OK;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const char* text = static_cast<const char*>(sqlite3_column_blob(stmt, column));
    int size = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

// Leaves the statement ready for its next use and releases the read snapshot it holds, so that
// a checkpoint is never held back by an idle statement.
struct StatementUse {
    sqlite3_stmt* stmt;
    ~StatementUse() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

}  // namespace

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const fs::path& dir, const char* vfs) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Log::Error("Settings store: cannot create directory " + dir.string() + ": " + ec.message());
        return nullptr;
    }
    fs::path file = dir / "prefs.db";
    for (int attempt = 0; attempt < 2; ++attempt) {
        OpenAttempt opened = TryOpen(file, vfs);
        if (opened.failure == OpenFailure::None) {
            std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(file, opened.db));
            if (vfs) store->_vfs = vfs;
            int rc = store->Prepare();
            if (rc == SQLITE_OK) {
                store->StartCheckpointer();
                return store;
            }
            // A plain error here is a table of the right name in the wrong shape.
            opened.failure = (rc & 0xff) == SQLITE_ERROR ? OpenFailure::Damaged : Classify(rc);
            opened.reason = "unexpected layout: " + Describe(store->_db, rc);
        }
        if (opened.failure == OpenFailure::Unavailable || attempt == 1) {
            Log::Error("Settings store " + file.string() + " is not usable: " + opened.reason);
            return nullptr;
        }
        if (!MoveAside(file, opened.reason)) return nullptr;
    }
    return nullptr;
}

SqliteSettingsStore::SqliteSettingsStore(fs::path path, sqlite3* db) : _path(std::move(path)), _db(db) {}

int SqliteSettingsStore::Prepare() {
    struct Statement {
        sqlite3_stmt** target;
        const char* sql;
    };
    const Statement statements[] = {
        {&_get, "SELECT value FROM prefs WHERE key = ?1"}, {&_set, kUpsert},
        {&_has, "SELECT 1 FROM prefs WHERE key = ?1"},     {&_delete, "DELETE FROM prefs WHERE key = ?1"},
        {&_keys, "SELECT key FROM prefs ORDER BY key"},
    };
    for (const auto& s : statements) {
        int rc = sqlite3_prepare_v3(_db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.target, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    _ready = true;
    return SQLITE_OK;
}

SqliteSettingsStore::~SqliteSettingsStore() {
    if (_checkpointer.joinable()) {
        {
            std::lock_guard lock(_checkpointMutex);
            _stopping = true;
        }
        _checkpointWake.notify_one();
        _checkpointer.join();
    }
    sqlite3_close_v2(_checkpointDb);
    // A file whose layout was not ours is about to be moved aside: leave its bytes as they are.
    if (_ready) {
        Flush();
        sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);  // tidy up the WAL files
    }
    for (sqlite3_stmt* stmt : {_get, _set, _has, _delete, _keys}) sqlite3_finalize(stmt);
    sqlite3_close_v2(_db);
}

std::string SqliteSettingsStore::GetString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(_mutex);
    StatementUse use{_get};
    if (!Bind(_get, 1, key)) {
        LogFailure("read", key);
        return defaultValue;
    }
    int rc = sqlite3_step(_get);
    if (rc == SQLITE_ROW) return ColumnText(_get, 0);
    if (rc != SQLITE_DONE) LogFailure("read", key);
    return defaultValue;
}

void SqliteSettingsStore::SetString(const std::string& key, const std::string& value) {
    {
        std::lock_guard lock(_mutex);
        StatementUse use{_set};
        if (!Bind(_set, 1, key) || !Bind(_set, 2, value) || sqlite3_step(_set) != SQLITE_DONE) {
            LogFailure("save", key);
            return;
        }
    }
    NoteWrite();
}

bool SqliteSettingsStore::HasKey(const std::string& key) {
    std::lock_guard lock(_mutex);
    StatementUse use{_has};
    if (!Bind(_has, 1, key)) {
        LogFailure("look up", key);
        return false;
    }
    int rc = sqlite3_step(_has);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogFailure("look up", key);
    return rc == SQLITE_ROW;
}

void SqliteSettingsStore::DeleteKey(const std::string& key) {
    {
        std::lock_guard lock(_mutex);
        StatementUse use{_delete};
        if (!Bind(_delete, 1, key) || sqlite3_step(_delete) != SQLITE_DONE) {
            LogFailure("delete", key);
            return;
        }
    }
    NoteWrite();
}

std::vector<std::string> SqliteSettingsStore::Keys() {
    std::lock_guard lock(_mutex);
    StatementUse use{_keys};
    std::vector<std::string> keys;
    int rc;
    while ((rc = sqlite3_step(_keys)) == SQLITE_ROW) keys.push_back(ColumnText(_keys, 0));
    if (rc != SQLITE_DONE) LogFailure("list", "(all keys)");
    return keys;
}

void SqliteSettingsStore::Flush() {
    std::lock_guard lock(_mutex);
    // Everything is already durable in the WAL; this folds it into prefs.db and empties the WAL,
    // so the main file alone holds the whole store when the game is closed or suspended.
    if (Checkpoint(_db, SQLITE_CHECKPOINT_TRUNCATE, "flush")) {
        std::lock_guard counter(_checkpointMutex);
        _writesSinceCheckpoint = 0;
    }
}

void SqliteSettingsStore::StartCheckpointer() {
    int rc = sqlite3_open_v2(_path.c_str(), &_checkpointDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             _vfs.empty() ? nullptr : _vfs.c_str());
    if (rc != SQLITE_OK) {
        Log::Error("Settings store " + _path.string() +
                   ": no background checkpoints, the WAL grows until Flush: " + Describe(_checkpointDb, rc));
        sqlite3_close_v2(_checkpointDb);
        _checkpointDb = nullptr;
        return;
    }
    sqlite3_extended_result_codes(_checkpointDb, 1);
    sqlite3_busy_timeout(_checkpointDb, kBusyTimeoutMs);
    sqlite3_wal_autocheckpoint(_checkpointDb, 0);
    // A connection finds out that the file is in WAL mode only when it first reads it; until
    // then a checkpoint through it silently does nothing.
    rc = Run(_checkpointDb, "SELECT count(*) FROM sqlite_schema");
    if (rc != SQLITE_OK)
        Log::Warning("Settings store " + _path.string() +
                     ": background checkpoints may not run: " + Describe(_checkpointDb, rc));
    // A WAL left by a crash is folded back straight away.
    _writesSinceCheckpoint = kWritesPerCheckpoint;
    _checkpointer = std::thread([this] { CheckpointLoop(); });
}

void SqliteSettingsStore::CheckpointLoop() {
    std::unique_lock lock(_checkpointMutex);
    for (;;) {
        _checkpointWake.wait(lock, [this] { return _stopping || _writesSinceCheckpoint > 0; });
        // Wait for a pause in saving, or go at once when a large batch has piled up. The pause
        // matters: only a checkpoint that copied every frame lets the next write start the WAL
        // from its beginning again, and during a burst of saves new frames keep arriving.
        _checkpointWake.wait_for(lock, std::chrono::milliseconds(kCheckpointDelayMs), [this] {
            return _stopping || _writesSinceCheckpoint >= kWritesPerCheckpoint;
        });
        if (_stopping) return;
        _writesSinceCheckpoint = 0;
        lock.unlock();
        // Passive: copies what it can without waiting for the main connection, so a write in a
        // frame never queues behind it.
        bool complete = Checkpoint(_checkpointDb, SQLITE_CHECKPOINT_PASSIVE, "background");
        lock.lock();
        if (!complete)
            _writesSinceCheckpoint = std::max(_writesSinceCheckpoint, 1);  // try again after a pause
    }
}

void SqliteSettingsStore::NoteWrite() {
    int pending;
    {
        std::lock_guard lock(_checkpointMutex);
        pending = ++_writesSinceCheckpoint;
    }
    if (pending == 1 || pending == kWritesPerCheckpoint) _checkpointWake.notify_one();
}

bool SqliteSettingsStore::Checkpoint(sqlite3* db, int mode, const char* when) {
    std::lock_guard run(_checkpointRun);
    int logFrames = 0, copiedFrames = 0;
    int rc = sqlite3_wal_checkpoint_v2(db, nullptr, mode, &logFrames, &copiedFrames);
    // Busy means a reader elsewhere still needs the old frames; they stay durable in the WAL and
    // the next checkpoint copies them.
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
        Log::Warning("Settings store " + _path.string() + ": " + when +
                     " checkpoint failed: " + Describe(db, rc));
    return rc == SQLITE_OK && copiedFrames == logFrames;
}

void SqliteSettingsStore::LogFailure(const char* action, const std::string& key) {
    Log::Error("Settings store: could not " + std::string(action) + " key \"" + key +
               "\": " + Describe(_db, sqlite3_extended_errcode(_db)));
}

}  // namespace engine
