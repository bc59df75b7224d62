#include "PowerCutVfs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>

struct PowerCutVfs::File {
    sqlite3_file base;  // first, so SQLite's pointer is ours
    PowerCutVfs* owner;
    int generation;
    std::string path;  // empty for files SQLite opens without a name
    sqlite3_file* real;
};

namespace {

size_t Aligned(size_t size) { return (size + 15) & ~size_t{15}; }

}  // namespace

// The sqlite3_io_methods and sqlite3_vfs entry points. Data calls take the VFS mutex, so a cut
// never lands inside one of them and never races a write from the background checkpointer.
struct PowerCutMethods {
    using File = PowerCutVfs::File;

    static File* Of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }

    static int Close(sqlite3_file* file) {
        File* f = Of(file);
        PowerCutVfs& vfs = *f->owner;
        int rc;
        {
            std::lock_guard lock(vfs._mutex);
            if (!vfs.Dead(f) && !f->path.empty()) {
                auto it = vfs._tracks.find(f->path);
                if (it != vfs._tracks.end()) --it->second.handles;
            }
            rc = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
        }
        f->~File();
        return rc;
    }

    static int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
        File* f = Of(file);
        std::lock_guard lock(f->owner->_mutex);
        if (f->owner->Dead(f)) return SQLITE_IOERR_READ;
        return f->real->pMethods->xRead(f->real, buffer, amount, offset);
    }

    static int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
        File* f = Of(file);
        PowerCutVfs& vfs = *f->owner;
        std::lock_guard lock(vfs._mutex);
        if (vfs.Dead(f) || vfs.CountOp()) return SQLITE_IOERR_WRITE;
        vfs.BeforeWrite(f, offset, amount);
        return f->real->pMethods->xWrite(f->real, buffer, amount, offset);
    }

    static int Truncate(sqlite3_file* file, sqlite3_int64 size) {
        File* f = Of(file);
        PowerCutVfs& vfs = *f->owner;
        std::lock_guard lock(vfs._mutex);
        if (vfs.Dead(f) || vfs.CountOp()) return SQLITE_IOERR_TRUNCATE;
        vfs.BeforeTruncate(f, size);
        return f->real->pMethods->xTruncate(f->real, size);
    }

    // Marks the file durable as it stands; no fsync, the disk under the shim is never really cut.
    static int Sync(sqlite3_file* file, int) {
        File* f = Of(file);
        PowerCutVfs& vfs = *f->owner;
        std::lock_guard lock(vfs._mutex);
        if (vfs.Dead(f) || vfs.CountOp()) return SQLITE_IOERR_FSYNC;
        if (f->path.empty()) return SQLITE_OK;
        sqlite3_int64 size = 0;
        int rc = f->real->pMethods->xFileSize(f->real, &size);
        if (rc != SQLITE_OK) return rc;
        PowerCutVfs::Track& track = vfs._tracks[f->path];
        track.syncedSectors.clear();
        track.syncedSize = size;
        return SQLITE_OK;
    }

    static int FileSize(sqlite3_file* file, sqlite3_int64* size) {
        File* f = Of(file);
        std::lock_guard lock(f->owner->_mutex);
        if (f->owner->Dead(f)) return SQLITE_IOERR_FSTAT;
        return f->real->pMethods->xFileSize(f->real, size);
    }

    static int Lock(sqlite3_file* file, int level) {
        File* f = Of(file);
        std::lock_guard lock(f->owner->_mutex);
        if (f->owner->Dead(f)) return SQLITE_IOERR_LOCK;
        return f->real->pMethods->xLock(f->real, level);
    }

    // Letting go of locks is harmless after a cut and lets the dead connections close.
    static int Unlock(sqlite3_file* file, int level) {
        File* f = Of(file);
        std::lock_guard lock(f->owner->_mutex);
        return f->real->pMethods->xUnlock(f->real, level);
    }

    static int CheckReservedLock(sqlite3_file* file, int* out) {
        File* f = Of(file);
        std::lock_guard lock(f->owner->_mutex);
        return f->real->pMethods->xCheckReservedLock(f->real, out);
    }

    static int FileControl(sqlite3_file* file, int op, void* arg) {
        File* f = Of(file);
        // The unix VFS may grow a file for a size hint with writes the shim would not see.
        if (op == SQLITE_FCNTL_SIZE_HINT || op == SQLITE_FCNTL_CHUNK_SIZE) return SQLITE_OK;
        // Nor may it map the file: a cut shortens files under the dead connections' feet.
        if (op == SQLITE_FCNTL_MMAP_SIZE) {
            *static_cast<sqlite3_int64*>(arg) = 0;
            return SQLITE_OK;
        }
        return f->real->pMethods->xFileControl(f->real, op, arg);
    }

    static int SectorSize(sqlite3_file* file) {
        File* f = Of(file);
        return f->real->pMethods->xSectorSize(f->real);
    }

    // Nothing the shim simulates is atomic or ordered.
    static int DeviceCharacteristics(sqlite3_file* file) {
        File* f = Of(file);
        int flags = f->real->pMethods->xDeviceCharacteristics(f->real);
        constexpr int kPromises = SQLITE_IOCAP_ATOMIC | SQLITE_IOCAP_ATOMIC512 | SQLITE_IOCAP_ATOMIC1K |
                                  SQLITE_IOCAP_ATOMIC2K | SQLITE_IOCAP_ATOMIC4K | SQLITE_IOCAP_ATOMIC8K |
                                  SQLITE_IOCAP_ATOMIC16K | SQLITE_IOCAP_ATOMIC32K | SQLITE_IOCAP_ATOMIC64K |
                                  SQLITE_IOCAP_SAFE_APPEND | SQLITE_IOCAP_SEQUENTIAL |
                                  SQLITE_IOCAP_BATCH_ATOMIC;
        return flags & ~kPromises;
    }

    // The wal-index is shared memory, lost in a power cut anyway: it stays the unix VFS's, and a
    // dead connection keeps its mapping until it closes, so the background thread never touches
    // unmapped memory. The next connection after every dead one has closed rebuilds it.
    static int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
        File* f = Of(file);
        return f->real->pMethods->xShmMap(f->real, region, size, extend, out);
    }
    static int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
        File* f = Of(file);
        return f->real->pMethods->xShmLock(f->real, offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* file) {
        File* f = Of(file);
        f->real->pMethods->xShmBarrier(f->real);
    }
    static int ShmUnmap(sqlite3_file* file, int deleteFlag) {
        File* f = Of(file);
        return f->real->pMethods->xShmUnmap(f->real, deleteFlag);
    }

    // Version 2: no memory-mapped reads, which would bypass Read after a cut.
    static constexpr sqlite3_io_methods kIo = {
        2,
        &Close,
        &Read,
        &Write,
        &Truncate,
        &Sync,
        &FileSize,
        &Lock,
        &Unlock,
        &CheckReservedLock,
        &FileControl,
        &SectorSize,
        &DeviceCharacteristics,
        &ShmMap,
        &ShmLock,
        &ShmBarrier,
        &ShmUnmap,
        nullptr,
        nullptr,
    };

    static int Open(sqlite3_vfs* v, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        PowerCutVfs& vfs = *static_cast<PowerCutVfs*>(v->pAppData);
        File* f = new (file) File{{nullptr}, &vfs, 0, name ? name : "", nullptr};
        f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + Aligned(sizeof(File)));
        std::lock_guard lock(vfs._mutex);
        // An I/O error, not "cannot open": with the power off the file says nothing about its contents.
        int rc = vfs._off ? SQLITE_IOERR : vfs._real->xOpen(vfs._real, name, f->real, flags, outFlags);
        if (rc != SQLITE_OK || !f->real->pMethods) {
            if (f->real->pMethods) f->real->pMethods->xClose(f->real);
            f->~File();
            file->pMethods = nullptr;
            return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
        }
        f->generation = vfs._generation;
        if (!f->path.empty()) {
            auto [it, added] = vfs._tracks.try_emplace(f->path);
            if (added) {
                sqlite3_int64 size = 0;
                f->real->pMethods->xFileSize(f->real, &size);
                it->second.syncedSize = size;  // whatever is on the disk now survived every cut so far
            }
            ++it->second.handles;
        }
        f->base.pMethods = &kIo;
        return SQLITE_OK;
    }

    // Deleting is durable at once: the shim models file contents, not directory entries.
    static int Delete(sqlite3_vfs* v, const char* name, int syncDir) {
        PowerCutVfs& vfs = *static_cast<PowerCutVfs*>(v->pAppData);
        std::lock_guard lock(vfs._mutex);
        if (vfs._off) return SQLITE_IOERR_DELETE;
        auto it = vfs._tracks.find(name);
        if (it != vfs._tracks.end() && it->second.handles == 0) vfs._tracks.erase(it);
        return vfs._real->xDelete(vfs._real, name, syncDir);
    }

    static int Access(sqlite3_vfs* v, const char* name, int flags, int* out) {
        PowerCutVfs& vfs = *static_cast<PowerCutVfs*>(v->pAppData);
        if (vfs._off) return SQLITE_IOERR_ACCESS;
        return vfs._real->xAccess(vfs._real, name, flags, out);
    }

    static sqlite3_vfs* Real(sqlite3_vfs* v) { return static_cast<PowerCutVfs*>(v->pAppData)->_real; }
    static int FullPathname(sqlite3_vfs* v, const char* name, int size, char* out) {
        return Real(v)->xFullPathname(Real(v), name, size, out);
    }
    static void* DlOpen(sqlite3_vfs* v, const char* name) { return Real(v)->xDlOpen(Real(v), name); }
    static void DlError(sqlite3_vfs* v, int size, char* out) { Real(v)->xDlError(Real(v), size, out); }
    static void (*DlSym(sqlite3_vfs* v, void* handle, const char* symbol))(void) {
        return Real(v)->xDlSym(Real(v), handle, symbol);
    }
    static void DlClose(sqlite3_vfs* v, void* handle) { Real(v)->xDlClose(Real(v), handle); }
    static int Randomness(sqlite3_vfs* v, int size, char* out) {
        return Real(v)->xRandomness(Real(v), size, out);
    }
    static int Sleep(sqlite3_vfs* v, int micros) { return Real(v)->xSleep(Real(v), micros); }
    static int CurrentTime(sqlite3_vfs* v, double* out) { return Real(v)->xCurrentTime(Real(v), out); }
    static int GetLastError(sqlite3_vfs* v, int size, char* out) {
        return Real(v)->xGetLastError(Real(v), size, out);
    }
    static int CurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) {
        return Real(v)->xCurrentTimeInt64(Real(v), out);
    }
};

PowerCutVfs::PowerCutVfs(uint64_t seed) : _seed(seed) {
    _real = sqlite3_vfs_find("unix");
    if (!_real) return;
    _vfs.iVersion = 2;
    _vfs.szOsFile = static_cast<int>(Aligned(sizeof(File)) + static_cast<size_t>(_real->szOsFile));
    _vfs.mxPathname = _real->mxPathname;
    _vfs.zName = kName;
    _vfs.pAppData = this;
    _vfs.xOpen = &PowerCutMethods::Open;
    _vfs.xDelete = &PowerCutMethods::Delete;
    _vfs.xAccess = &PowerCutMethods::Access;
    _vfs.xFullPathname = &PowerCutMethods::FullPathname;
    _vfs.xDlOpen = &PowerCutMethods::DlOpen;
    _vfs.xDlError = &PowerCutMethods::DlError;
    _vfs.xDlSym = &PowerCutMethods::DlSym;
    _vfs.xDlClose = &PowerCutMethods::DlClose;
    _vfs.xRandomness = &PowerCutMethods::Randomness;
    _vfs.xSleep = &PowerCutMethods::Sleep;
    _vfs.xCurrentTime = &PowerCutMethods::CurrentTime;
    _vfs.xGetLastError = &PowerCutMethods::GetLastError;
    _vfs.xCurrentTimeInt64 = &PowerCutMethods::CurrentTimeInt64;
    _registered = sqlite3_vfs_register(&_vfs, 0) == SQLITE_OK;
}

PowerCutVfs::~PowerCutVfs() {
    if (_registered) sqlite3_vfs_unregister(&_vfs);
}

void PowerCutVfs::PowerOn() {
    std::lock_guard lock(_mutex);
    _off = false;
    _cutAt = 0;
}

void PowerCutVfs::CutAfter(int ops) {
    std::lock_guard lock(_mutex);
    _cutAt = ops > 0 ? _ops + ops : 0;
}

void PowerCutVfs::CutNow() {
    std::lock_guard lock(_mutex);
    if (!_off) CutLocked();
}

bool PowerCutVfs::Dead(const File* file) const { return _off || file->generation != _generation; }

bool PowerCutVfs::CountOp() {
    ++_ops;
    if (_cutAt == 0 || _ops < _cutAt) return false;
    CutLocked();
    return true;
}

void PowerCutVfs::BeforeWrite(File* file, int64_t offset, int64_t size) {
    if (file->path.empty() || size <= 0) return;
    Track& track = _tracks[file->path];
    for (int64_t sector = offset / kSector; sector <= (offset + size - 1) / kSector; ++sector) {
        if (track.syncedSectors.count(sector)) continue;
        // Past the synced end there is nothing to put back, only a sector that may or may not survive.
        if (sector * kSector >= track.syncedSize) {
            track.syncedSectors.emplace(sector, std::string());
            continue;
        }
        std::string bytes(static_cast<size_t>(kSector), '\0');
        // A short read leaves zeros, and only the synced part is ever put back.
        file->real->pMethods->xRead(file->real, bytes.data(), static_cast<int>(kSector), sector * kSector);
        track.syncedSectors.emplace(sector, std::move(bytes));
    }
}

void PowerCutVfs::BeforeTruncate(File* file, int64_t size) {
    if (file->path.empty()) return;
    Track& track = _tracks[file->path];
    if (size < track.syncedSize) BeforeWrite(file, size, track.syncedSize - size);
}

// Puts back the synced bytes of one file, directly on the disk: the handles on it are all dead.
void PowerCutVfs::Revert(const std::string& path, Track& track, std::mt19937_64& random) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    fstat(fd, &info);
    const int64_t current = info.st_size;
    if (track.syncedSectors.empty() && current == track.syncedSize) {
        ::close(fd);
        return;
    }
    int64_t end = track.syncedSize;
    std::map<int64_t, bool> kept;
    for (auto& [sector, bytes] : track.syncedSectors) {
        int64_t at = sector * kSector;
        // A sector that a truncate took away and nothing wrote back is not data a torn cut can
        // keep: a file system undoes or keeps a truncate as a whole, it never leaves holes of
        // zeros in the middle of a file. Such a hole in a WAL would end its valid frames early
        // and let older copies of pages shadow what a checkpoint already made durable.
        const bool holdsData = at + kSector <= current || (at >= track.syncedSize && at < current);
        bool keep = _lastCut.torn && holdsData && random() % 2 == 0;
        kept[sector] = keep;
        if (keep) {
            ++_lastCut.sectorsKept;
            if (at + kSector > track.syncedSize) end = std::max(end, std::min(current, at + kSector));
            continue;
        }
        ++_lastCut.sectorsLost;
        int64_t synced = std::min(kSector, track.syncedSize - at);
        if (synced > 0 && pwrite(fd, bytes.data(), static_cast<size_t>(synced), at) != synced) break;
    }
    // A torn cut keeps the file as long as its last surviving sector; what lies between the synced
    // end and there and did not survive is whatever the disk held, here garbage.
    for (int64_t at = track.syncedSize; at < end;) {
        int64_t sector = at / kSector;
        int64_t next = std::min(end, (sector + 1) * kSector);
        auto it = kept.find(sector);
        if (it == kept.end() || !it->second) {
            std::string garbage(static_cast<size_t>(next - at), '\0');
            for (char& c : garbage) c = static_cast<char>(random());
            if (pwrite(fd, garbage.data(), garbage.size(), at) != static_cast<ssize_t>(garbage.size())) break;
        }
        at = next;
    }
    if (ftruncate(fd, end) != 0) {
        // Nothing to do about it in a test shim but leave the file as it is.
    }
    ::close(fd);
}

void PowerCutVfs::CutLocked() {
    _off = true;
    _cutAt = 0;
    std::mt19937_64 random(_seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(_cuts));
    _lastCut = {};
    _lastCut.torn = random() % 2 == 0;
    _lastCut.thread = std::this_thread::get_id();
    for (auto& [path, track] : _tracks) Revert(path, track, random);
    _tracks.clear();
    ++_generation;
    ++_cuts;
}
