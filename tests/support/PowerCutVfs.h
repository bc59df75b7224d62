#pragma once
#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>

// An SQLite VFS over the default "unix" one that can cut the power. A write reaches the real file
// at once, but only a sync makes it durable: until then the shim keeps the last synced bytes of
// every 512-byte sector the write touched. When the power is cut, every file falls back to its
// synced bytes; a torn cut instead keeps a random subset of the unsynced sectors (in any order, so
// reordered writes are covered) and fills the lost ones past the synced end with garbage; the
// length a truncate cut off without a sync always comes back, as file systems keep or undo a
// truncate whole and never leave a hole inside a file. From
// the cut on, every file opened before it is dead: its I/O fails, and nothing it does reaches the
// disk, so the connections on it may be closed without any clean-close writes taking effect.
// Syncs never call fsync: durability is simulated, which keeps a thousand cuts fast.
//
// One instance at a time; it registers itself under kName and unregisters when destroyed, which
// must be after every file opened through it is closed.
class PowerCutVfs {
public:
    static constexpr const char* kName = "powercut";
    static constexpr int64_t kSector = 512;

    explicit PowerCutVfs(uint64_t seed);
    ~PowerCutVfs();
    PowerCutVfs(const PowerCutVfs&) = delete;
    PowerCutVfs& operator=(const PowerCutVfs&) = delete;

    bool Registered() const { return _registered; }

    // Power back on after a cut: files opened from now on work again.
    void PowerOn();
    // The power fails at the `ops`-th write, truncate or sync from now, on any thread (that call
    // itself fails). 0 disarms.
    void CutAfter(int ops);
    void CutNow();
    bool PoweredOff() const { return _off.load(); }

    struct CutStats {
        bool torn = false;
        int sectorsLost = 0;     // unsynced sectors that fell back to their synced bytes, or garbage
        int sectorsKept = 0;     // unsynced sectors that survived a torn cut
        std::thread::id thread;  // whose write or sync met the cut
    };
    const CutStats& LastCut() const { return _lastCut; }
    int Cuts() const { return _cuts; }

private:
    friend struct PowerCutMethods;
    struct File;
    // What one file holds that no sync has made durable yet.
    struct Track {
        int64_t syncedSize = 0;
        // Every sector written since the last sync -> its bytes then (empty past the synced end).
        std::map<int64_t, std::string> syncedSectors;
        int handles = 0;
    };

    bool Dead(const File* file) const;
    bool CountOp();  // true when this call is the one the power fails at
    void BeforeWrite(File* file, int64_t offset, int64_t size);
    void BeforeTruncate(File* file, int64_t size);
    void CutLocked();
    void Revert(const std::string& path, Track& track, std::mt19937_64& random);

    sqlite3_vfs _vfs{};
    sqlite3_vfs* _real = nullptr;
    bool _registered = false;
    uint64_t _seed;
    std::mutex _mutex;  // every file's data calls, and the cut
    std::atomic<bool> _off{false};
    int _generation = 0;
    long _ops = 0;
    long _cutAt = 0;  // 0: not armed
    int _cuts = 0;
    CutStats _lastCut;
    std::map<std::string, Track> _tracks;  // by path, shared by every handle on the file
};
