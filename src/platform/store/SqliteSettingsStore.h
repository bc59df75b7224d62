#pragma once
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {
struct Salvage;
}

namespace engine {

// The settings store on the device: one SQLite file, <dir>/prefs.db, in WAL mode with a full sync
// on every commit, so each SetString is one durable upsert. The WAL is folded back into the main
// file by a background thread (never inside a frame) and finally by Flush() and the destructor.
// Safe to call from any thread; the game calls it from the main thread.
//
// A write the disk refuses (read-only file or folder, disk full, I/O error) stays readable in
// memory and is written again before every later write and at Flush, so nothing is lost once the
// disk takes writes again; the failure is logged once, not once per save, and SaveFailure() says
// why until everything held back is durable.
class SqliteSettingsStore : public SettingsStore {
public:
    struct Options {
        // The SQLite VFS to open the file through; empty for the default one.
        std::string vfs;
        // The most the file may grow to; a write past it fails as on a full disk. 0: no limit
        // beyond SQLite's own.
        long long maxBytes = 0;
    };

    // Opens or creates <dir>/prefs.db, creating the directory. A file that will not open, is not a
    // database or fails its quick check is moved aside to prefs.db.damaged-<YYYYMMDD-HHMMSS> (with
    // its -wal and -shm files), logged, and a fresh store starts in its place. Returns null, with
    // the reason logged, only when no store can be had there at all: the directory cannot be
    // made, the file is locked or unreadable for a reason that says nothing about its contents
    // (busy, I/O error), or even a fresh file fails. Before a damaged file is moved aside, every
    // record that can still be read from it is copied into the fresh store, and the keys lost are
    // logged. A file or folder that cannot be written is opened read-only: the stored progress
    // shows, and writes fail (and are kept in memory) until it becomes writable.
    static std::unique_ptr<SqliteSettingsStore> Open(const std::filesystem::path& dir,
                                                     const Options& options);
    static std::unique_ptr<SqliteSettingsStore> Open(const std::filesystem::path& dir) {
        return Open(dir, Options{});
    }
    ~SqliteSettingsStore() override;

    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    std::string GetString(const std::string& key, const std::string& defaultValue = "") override;
    bool SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    bool DeleteKey(const std::string& key) override;
    std::vector<std::string> Keys() override;
    void Flush() override;
    std::optional<std::string> SaveFailure() override;
    bool LostToDamage(const std::string& key) override;

    const std::filesystem::path& Path() const { return _path; }
    // True while the file is open for reading only (see Open).
    bool ReadOnly();

    // The background thread checkpoints the WAL this long after a write, or at once when this
    // many writes have piled up.
    static constexpr int kCheckpointDelayMs = 250;
    static constexpr int kWritesPerCheckpoint = 200;
    // How long a call waits for a lock that another connection holds before it gives up and logs.
    static constexpr int kBusyTimeoutMs = 500;

private:
    SqliteSettingsStore(std::filesystem::path path, sqlite3* db, bool readOnly, Options options);
    int Prepare();  // an SQLite result code
    // Every write goes through here with _mutex held; a null value deletes the key.
    bool WriteLocked(const std::string& key, const std::optional<std::string>& value);
    int StepWrite(const std::string& key, const std::optional<std::string>& value);  // an SQLite result code
    bool DrainPendingLocked();  // true when nothing is held back any more
    void TryWritableLocked();
    void CheckWalLocked();
    bool ReconnectLocked(sqlite3* db, bool readOnly);
    void CloseConnectionsLocked();
    void NoteFailureLocked(const std::string& reason);
    void NoteDurableLocked();
    void Restore(const Salvage& salvaged);
    void StartCheckpointer();
    void StopCheckpointer();
    void CheckpointLoop();
    void NoteWrite();
    bool Checkpoint(sqlite3* db, int mode, const char* when);  // true when every frame was copied
    void LogFailure(const char* action, const std::string& key);

    std::filesystem::path _path;
    std::string _walPath;  // checked on every write, so made once
    sqlite3* _db = nullptr;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _set = nullptr;
    sqlite3_stmt* _has = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _keys = nullptr;
    bool _ready = false;  // every statement prepared
    bool _readOnly = false;
    Options _options;
    std::mutex _mutex;  // the main connection, its statements and the fields below
    // Writes the disk refused, newest value per key (null: deleted), in the order they are retried.
    std::map<std::string, std::optional<std::string>> _pending;
    std::optional<std::string> _failure;  // set from the first refused write until _pending drains
    // The WAL file this connection writes to, to notice it being deleted or replaced underneath.
    unsigned long long _walInode = 0;
    bool _walSeen = false;
    // Key stretches (exclusive bounds; empty: open) that a salvage at open could not read.
    std::vector<std::pair<std::string, std::string>> _lostStretches;

    sqlite3* _checkpointDb = nullptr;  // the background thread's own connection
    std::thread _checkpointer;
    std::mutex _checkpointMutex;  // guards the two fields below
    std::condition_variable _checkpointWake;
    int _writesSinceCheckpoint = 0;
    bool _stopping = false;
    std::mutex _checkpointRun;  // one checkpoint at a time: a second one would only get SQLITE_BUSY
};

}  // namespace engine
