#pragma once
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The settings store on the device: one SQLite file, <dir>/prefs.db, in WAL mode with a full sync
// on every commit, so each SetString is one durable upsert. The WAL is folded back into the main
// file by a background thread (never inside a frame) and finally by Flush() and the destructor.
// Safe to call from any thread; the game calls it from the main thread.
class SqliteSettingsStore : public SettingsStore {
public:
    // Opens or creates <dir>/prefs.db, creating the directory. A file that will not open, is not a
    // database or fails its quick check is moved aside to prefs.db.damaged-<YYYYMMDD-HHMMSS> (with
    // its -wal and -shm files), logged, and a fresh store starts in its place. Returns null, with
    // the reason logged, only when no store can be had there at all: the directory cannot be
    // made, the file is locked or unreadable for a reason that says nothing about its contents
    // (busy, I/O error, read-only), or even a fresh file fails. `vfs` names a registered SQLite
    // VFS for every connection of the store (null: the default one).
    static std::unique_ptr<SqliteSettingsStore> Open(const std::filesystem::path& dir,
                                                     const char* vfs = nullptr);
    ~SqliteSettingsStore() override;

    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    std::string GetString(const std::string& key, const std::string& defaultValue = "") override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;
    std::vector<std::string> Keys() override;
    void Flush() override;

    const std::filesystem::path& Path() const { return _path; }

    // The background thread checkpoints the WAL this long after a write, or at once when this
    // many writes have piled up.
    static constexpr int kCheckpointDelayMs = 250;
    static constexpr int kWritesPerCheckpoint = 200;
    // How long a call waits for a lock that another connection holds before it gives up and logs.
    static constexpr int kBusyTimeoutMs = 500;

private:
    SqliteSettingsStore(std::filesystem::path path, sqlite3* db);
    int Prepare();  // an SQLite result code
    void StartCheckpointer();
    void CheckpointLoop();
    void NoteWrite();
    bool Checkpoint(sqlite3* db, int mode, const char* when);  // true when every frame was copied
    void LogFailure(const char* action, const std::string& key);

    std::filesystem::path _path;
    std::string _vfs;  // empty: the default VFS
    sqlite3* _db = nullptr;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _set = nullptr;
    sqlite3_stmt* _has = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _keys = nullptr;
    bool _ready = false;  // every statement prepared
    std::mutex _mutex;    // the main connection and its statements

    sqlite3* _checkpointDb = nullptr;  // the background thread's own connection
    std::thread _checkpointer;
    std::mutex _checkpointMutex;  // guards the two fields below
    std::condition_variable _checkpointWake;
    int _writesSinceCheckpoint = 0;
    bool _stopping = false;
    std::mutex _checkpointRun;  // one checkpoint at a time: a second one would only get SQLITE_BUSY
};

}  // namespace engine
