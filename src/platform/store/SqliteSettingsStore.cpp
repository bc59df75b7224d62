#include "platform/store/SqliteSettingsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <set>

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
    bool readOnly = false;
};

// How a file is opened: for writing, or for reading only. Immutable tells SQLite that nobody
// changes the file while it is open, which is what lets it read a WAL-mode file in a folder where
// it cannot make the -shm index; it is used only when there is no -wal whose frames it would skip.
enum class Access { Write, Read, ReadImmutable };

std::string UriOf(const fs::path& file, bool immutable) {
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

const char* VfsOf(const SqliteSettingsStore::Options& options) {
    return options.vfs.empty() ? nullptr : options.vfs.c_str();
}

bool Writable(const fs::path& path) { return ::access(path.c_str(), W_OK) == 0; }

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// Whether the store can be opened for writing at all: both its folder (for the -wal and -shm
// files) and, when it exists, the file itself must be writable.
bool StoreWritable(const fs::path& file) {
    return Writable(file.parent_path()) && (!Exists(file) || Writable(file));
}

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

OpenAttempt TryOpen(const fs::path& file, const SqliteSettingsStore::Options& options, Access access) {
    bool existed = Exists(file);
    sqlite3* db = nullptr;
    int rc;
    if (access == Access::Write)
        rc =
            sqlite3_open_v2(file.c_str(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, VfsOf(options));
    else
        rc = sqlite3_open_v2(UriOf(file, access == Access::ReadImmutable).c_str(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, VfsOf(options));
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
    // SQLite quietly opens a file it may not write for reading; that must not pass for a store
    // that saves.
    bool readOnly = access != Access::Write || sqlite3_db_readonly(db, "main") == 1;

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
        if (readOnly && message.starts_with("no such table"))
            return Fail(db, OpenFailure::Unavailable, "read-only and holds no settings yet");
        if (!message.starts_with("no such table")) {
            if (Classify(rc) == OpenFailure::Unavailable && (rc & 0xff) != SQLITE_ERROR)
                return Fail(db, OpenFailure::Unavailable, "cannot read: " + Describe(db, rc));
            return Fail(db, OpenFailure::Damaged, "unexpected layout: " + message);
        }
    }

    if (readOnly) return {db, OpenFailure::None, {}, true};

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
    if (rc == SQLITE_OK && options.maxBytes > 0) {
        std::string pageSize;
        rc = Run(db, "PRAGMA page_size", &pageSize);
        long long pages = std::max(1LL, options.maxBytes / std::max(512LL, std::atoll(pageSize.c_str())));
        if (rc == SQLITE_OK) rc = Run(db, ("PRAGMA max_page_count=" + std::to_string(pages)).c_str());
    }
    if (rc == SQLITE_OK)
        rc = Run(db,
                 "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
                 "WITHOUT ROWID");
    if (rc != SQLITE_OK) return Fail(db, Classify(rc), "cannot set up: " + Describe(db, rc));
    return {db, OpenFailure::None, {}, false};
}

// Opens for reading when the file or its folder cannot be written, so the stored progress
// still shows.
OpenAttempt OpenBest(const fs::path& file, const SqliteSettingsStore::Options& options) {
    if (StoreWritable(file)) return TryOpen(file, options, Access::Write);
    OpenAttempt opened = TryOpen(file, options, Access::Read);
    if (opened.failure == OpenFailure::Unavailable && !Exists(file.string() + "-wal")) {
        OpenAttempt immutable = TryOpen(file, options, Access::ReadImmutable);
        if (immutable.failure != OpenFailure::Unavailable) return immutable;
    }
    return opened;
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

// What could still be read from a damaged file, record by record.
struct Salvage {
    std::map<std::string, std::string> records;
    // Stretches of keys (after first, before second; empty: no bound) whose records could not
    // be read, with the keys seen in them when a key was readable but its value was not.
    std::vector<std::pair<std::string, std::string>> lostStretches;
    bool complete = true;
};

namespace {

// Bounds on the work a damaged file can cause: it is untrusted like any file the game reads.
constexpr size_t kMaxSalvagedRecords = 100000;
constexpr int kMaxSalvageProbes = 512;
constexpr int kMaxProbeDepth = 24;

// A key strictly between lo and hi (lo < hi, byte order, as the BINARY collation compares),
// or lo itself when there is none of bounded length.
std::string Between(const std::string& lo, const std::string& hi) {
    size_t n = std::max(lo.size(), hi.size()) + 1;
    std::vector<int> a(n, 0), b(n, 0), sum(n + 1, 0);
    for (size_t i = 0; i < lo.size(); ++i) a[i] = static_cast<unsigned char>(lo[i]);
    for (size_t i = 0; i < hi.size(); ++i) b[i] = static_cast<unsigned char>(hi[i]);
    int carry = 0;
    for (size_t i = n; i-- > 0;) {
        int v = a[i] + b[i] + carry;
        sum[i + 1] = v % 256;
        carry = v / 256;
    }
    sum[0] = carry;
    std::string mid;
    int rest = 0;
    for (size_t i = 0; i <= n; ++i) {
        int v = rest * 256 + sum[i];
        if (i > 0) mid += static_cast<char>(v / 2);
        rest = v % 2;
    }
    while (!mid.empty() && mid.back() == '\0' && mid.substr(0, mid.size() - 1) > lo) mid.pop_back();
    return mid > lo && mid < hi ? mid : lo;
}

// Reads rows in key order from `from` (inclusive) up to `to` (exclusive; empty: the end), until
// the first row that fails. Returns whether it reached the end without a failure.
bool ScanForward(sqlite3* db, const std::string& from, const std::string& to, Salvage& out,
                 std::string& first, std::string& last) {
    const char* sql = to.empty() ? "SELECT key, value FROM prefs WHERE key >= ?1 ORDER BY key"
                                 : "SELECT key, value FROM prefs WHERE key >= ?1 AND key < ?2 ORDER BY key";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
    Bind(stmt, 1, from);
    if (!to.empty()) Bind(stmt, 2, to);
    int rc;
    first.clear();
    last.clear();
    bool any = false;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW && out.records.size() < kMaxSalvagedRecords) {
        std::string key = ColumnText(stmt, 0);
        if (!any) first = key;
        any = true;
        last = key;
        out.records[key] = ColumnText(stmt, 1);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// Reads backwards from the end down to the first row that fails; the smallest key read goes to
// `lowest`. Returns whether it reached the beginning.
bool ScanBackward(sqlite3* db, Salvage& out, std::string& lowest, bool& any) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key DESC", -1, &stmt, nullptr) !=
        SQLITE_OK)
        return false;
    int rc;
    any = false;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW && out.records.size() < kMaxSalvagedRecords) {
        lowest = ColumnText(stmt, 0);
        any = true;
        out.records[lowest] = ColumnText(stmt, 1);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// A damaged b-tree still answers for every record whose pages are intact, but a scan stops at
// the first page that is not. So the file is read from both ends, and the unreadable stretch in
// between is narrowed by seeking to keys inside it: a seek that lands past a damaged page reads
// on from there, one that lands on it fails and splits the stretch in two.
// Empty when not even the list of tables can be read: then there is nothing to salvage.
std::optional<Salvage> SalvageRecords(const fs::path& file, const SqliteSettingsStore::Options& options) {
    Salvage out;
    sqlite3* db = nullptr;
    sqlite3_stmt* probe = nullptr;
    if (sqlite3_open_v2(UriOf(file, false).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        VfsOf(options)) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &probe, nullptr) != SQLITE_OK) {
        sqlite3_finalize(probe);
        sqlite3_close_v2(db);
        return std::nullopt;
    }
    sqlite3_finalize(probe);
    std::string first, last;
    if (ScanForward(db, "", "", out, first, last)) {
        sqlite3_close_v2(db);
        return out;
    }
    out.complete = false;
    std::string lo = last;  // everything up to lo, inclusive, was read
    std::string hi, lowest;
    bool any = false;
    ScanBackward(db, out, lowest, any);
    if (any && lowest > lo) hi = lowest;

    struct Stretch {
        std::string lo, hi;  // exclusive bounds; empty hi: no upper bound
        int depth;
    };
    std::vector<Stretch> open{{lo, hi, 0}};
    int probes = 0;
    while (!open.empty()) {
        Stretch gap = open.back();
        open.pop_back();
        std::string top = gap.hi.empty() ? gap.lo + std::string(8, '\xff') : gap.hi;
        std::string probe = Between(gap.lo, top);
        if (probe == gap.lo || gap.depth >= kMaxProbeDepth || probes >= kMaxSalvageProbes ||
            out.records.size() >= kMaxSalvagedRecords) {
            out.lostStretches.push_back({gap.lo, gap.hi});
            continue;
        }
        ++probes;
        bool reachedEnd = ScanForward(db, probe, gap.hi, out, first, last);
        if (!first.empty() || (reachedEnd && out.records.contains(probe))) {
            // A readable run [first, last] inside the stretch: what lies either side stays open.
            open.push_back({gap.lo, first, gap.depth + 1});
            if (!reachedEnd) open.push_back({last, gap.hi, gap.depth + 1});
        } else if (reachedEnd) {
            open.push_back({gap.lo, probe, gap.depth + 1});  // nothing at or after the probe
        } else {
            open.push_back({gap.lo, probe, gap.depth + 1});
            open.push_back({probe, gap.hi, gap.depth + 1});
        }
    }
    sqlite3_close_v2(db);
    // Neighbouring stretches with no record between them are one.
    std::sort(out.lostStretches.begin(), out.lostStretches.end());
    std::vector<std::pair<std::string, std::string>> merged;
    for (auto& stretch : out.lostStretches) {
        if (!merged.empty() && !merged.back().second.empty() && merged.back().second == stretch.first &&
            !out.records.contains(stretch.first))
            merged.back().second = std::move(stretch.second);
        else
            merged.push_back(std::move(stretch));
    }
    out.lostStretches = std::move(merged);
    return out;
}

std::string Quoted(const std::string& key) {
    std::string shown = key.size() > 40 ? key.substr(0, 40) + "..." : key;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    return "\"" + shown + "\"";
}

}  // namespace

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const fs::path& dir, const Options& options) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Log::Error("Settings store: cannot create directory " + dir.string() + ": " + ec.message());
        return nullptr;
    }
    fs::path file = dir / "prefs.db";
    std::optional<Salvage> salvaged;
    for (int attempt = 0; attempt < 2; ++attempt) {
        OpenAttempt opened = OpenBest(file, options);
        if (opened.failure == OpenFailure::None) {
            std::unique_ptr<SqliteSettingsStore> store(
                new SqliteSettingsStore(file, opened.db, opened.readOnly, options));
            int rc = store->Prepare();
            if (rc == SQLITE_OK) {
                if (opened.readOnly)
                    Log::Warning("Settings store " + file.string() +
                                 " cannot be written; it is open for reading, and saves are held in memory "
                                 "until it can be");
                else
                    store->StartCheckpointer();
                if (salvaged) store->Restore(*salvaged);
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
        // Only a file whose layout is ours has records worth keeping.
        if (!opened.reason.starts_with("unexpected layout")) salvaged = SalvageRecords(file, options);
        if (!MoveAside(file, opened.reason)) return nullptr;
    }
    return nullptr;
}

void SqliteSettingsStore::Restore(const Salvage& salvaged) {
    std::lock_guard lock(_mutex);
    _lostStretches = salvaged.lostStretches;
    bool written = !_readOnly && sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const auto& [key, value] : salvaged.records)
        if (!written || StepWrite(key, value) != SQLITE_DONE) written = false;
    if (written) written = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!written) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        for (const auto& [key, value] : salvaged.records) _pending[key] = value;
        NoteFailureLocked("the records saved from the damaged file could not be written: " +
                          Describe(_db, sqlite3_extended_errcode(_db)));
    } else {
        NoteWrite();
    }
    std::string message = "Settings store " + _path.string() + ": copied " +
                          std::to_string(salvaged.records.size()) + " readable records from the damaged file";
    if (salvaged.complete) {
        Log::Warning(message + "; none was lost");
        return;
    }
    message += "; records were lost in " + std::to_string(salvaged.lostStretches.size()) +
               " unreadable stretch(es) of keys:";
    size_t shown = 0;
    for (const auto& [lo, hi] : salvaged.lostStretches) {
        if (shown++ == 5) {
            message += " and " + std::to_string(salvaged.lostStretches.size() - 5) + " more";
            break;
        }
        message += std::string(shown > 1 ? "," : "") + " after " + (lo.empty() ? "the start" : Quoted(lo)) +
                   " before " + (hi.empty() ? "the end" : Quoted(hi));
    }
    Log::Error(message);
}

SqliteSettingsStore::SqliteSettingsStore(fs::path path, sqlite3* db, bool readOnly, Options options)
    : _path(std::move(path)),
      _walPath(_path.string() + "-wal"),
      _db(db),
      _readOnly(readOnly),
      _options(std::move(options)) {}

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
    StopCheckpointer();
    // A file whose layout was not ours is about to be moved aside: leave its bytes as they are.
    if (_ready) {
        Flush();
        std::lock_guard lock(_mutex);
        if (!_pending.empty()) {
            std::string keys;
            for (const auto& [key, value] : _pending)
                if (keys.size() < 200) keys += (keys.empty() ? "" : ", ") + Quoted(key);
            Log::Error("Settings store " + _path.string() + ": " + std::to_string(_pending.size()) +
                       " unsaved value(s) are lost at close (" + keys + ")");
        }
        sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);  // tidy up the WAL files
    }
    for (sqlite3_stmt* stmt : {_get, _set, _has, _delete, _keys}) sqlite3_finalize(stmt);
    sqlite3_close_v2(_db);
}

std::string SqliteSettingsStore::GetString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(_mutex);
    if (!_pending.empty()) {
        auto held = _pending.find(key);
        if (held != _pending.end()) return held->second.value_or(defaultValue);
    }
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

bool SqliteSettingsStore::SetString(const std::string& key, const std::string& value) {
    bool durable;
    {
        std::lock_guard lock(_mutex);
        durable = WriteLocked(key, value);
    }
    if (durable) NoteWrite();
    return durable;
}

bool SqliteSettingsStore::HasKey(const std::string& key) {
    std::lock_guard lock(_mutex);
    if (!_pending.empty()) {
        auto held = _pending.find(key);
        if (held != _pending.end()) return held->second.has_value();
    }
    StatementUse use{_has};
    if (!Bind(_has, 1, key)) {
        LogFailure("look up", key);
        return false;
    }
    int rc = sqlite3_step(_has);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogFailure("look up", key);
    return rc == SQLITE_ROW;
}

bool SqliteSettingsStore::DeleteKey(const std::string& key) {
    bool durable;
    {
        std::lock_guard lock(_mutex);
        durable = WriteLocked(key, std::nullopt);
    }
    if (durable) NoteWrite();
    return durable;
}

std::vector<std::string> SqliteSettingsStore::Keys() {
    std::lock_guard lock(_mutex);
    StatementUse use{_keys};
    std::set<std::string> keys;
    int rc;
    while ((rc = sqlite3_step(_keys)) == SQLITE_ROW) keys.insert(ColumnText(_keys, 0));
    if (rc != SQLITE_DONE) LogFailure("list", "(all keys)");
    for (const auto& [key, value] : _pending) {
        if (value)
            keys.insert(key);
        else
            keys.erase(key);
    }
    return {keys.begin(), keys.end()};
}

bool SqliteSettingsStore::ReadOnly() {
    std::lock_guard lock(_mutex);
    return _readOnly;
}

bool SqliteSettingsStore::LostToDamage(const std::string& key) {
    std::lock_guard lock(_mutex);
    if (_lostStretches.empty() || _pending.contains(key)) return false;
    for (const auto& [lo, hi] : _lostStretches)
        if ((lo.empty() || key > lo) && (hi.empty() || key < hi)) return true;
    return false;
}

std::optional<std::string> SqliteSettingsStore::SaveFailure() {
    std::lock_guard lock(_mutex);
    return _failure;
}

int SqliteSettingsStore::StepWrite(const std::string& key, const std::optional<std::string>& value) {
    if (!_ready) return SQLITE_MISUSE;
    sqlite3_stmt* stmt = value ? _set : _delete;
    StatementUse use{stmt};
    if (!Bind(stmt, 1, key) || (value && !Bind(stmt, 2, *value))) return SQLITE_TOOBIG;
    return sqlite3_step(stmt);
}

bool SqliteSettingsStore::WriteLocked(const std::string& key, const std::optional<std::string>& value) {
    if (_readOnly)
        TryWritableLocked();
    else
        CheckWalLocked();
    // What the disk refused before goes first, so that the store never moves backwards.
    if (!_pending.empty()) DrainPendingLocked();
    int rc = _readOnly ? SQLITE_READONLY : StepWrite(key, value);
    if (rc == SQLITE_DONE) {
        _pending.erase(key);
        if (!_walSeen) {
            struct stat wal {};
            if (::stat(_walPath.c_str(), &wal) == 0) {
                _walInode = wal.st_ino;
                _walSeen = true;
            }
        }
        if (_pending.empty()) NoteDurableLocked();
        return true;
    }
    // A file that became read-only underneath (or whose companions are) is reopened once it
    // can be written again, as one opened read-only is.
    if ((rc & 0xff) == SQLITE_READONLY) _readOnly = true;
    _pending[key] = value;
    NoteFailureLocked("could not save \"" + key + "\": " +
                      (_readOnly ? std::string("the file or its folder is read-only") : Describe(_db, rc)));
    return false;
}

bool SqliteSettingsStore::DrainPendingLocked() {
    if (_pending.empty()) return true;
    if (_readOnly) return false;
    // One transaction, so a store that comes back pays one sync for the whole backlog, and a
    // backlog that fails half way leaves nothing half written.
    int rc = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = _pending.begin(); rc == SQLITE_OK && it != _pending.end(); ++it) {
        int step = StepWrite(it->first, it->second);
        rc = step == SQLITE_DONE ? SQLITE_OK : step;
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        _failure = "could not save held-back values: " + Describe(_db, rc);
        if (sqlite3_get_autocommit(_db) == 0) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    _pending.clear();
    NoteDurableLocked();
    return true;
}

void SqliteSettingsStore::TryWritableLocked() {
    // Two access() calls: cheap enough for every save while the store is read-only.
    if (!StoreWritable(_path)) return;
    // The read-only connection goes first: SQLite shares one view of the -shm index between the
    // connections of a process, and while the read-only one holds it, a new connection could not
    // write either. What is held back is in _pending, so nothing is lost in between.
    CloseConnectionsLocked();
    // SQLite makes the -wal and -shm files with the permissions the main file had then, so a file
    // made writable again may still have read-only companions; they follow the main file.
    std::error_code ec;
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path companion = _path.string() + suffix;
        if (Exists(companion) && !Writable(companion))
            fs::permissions(companion, fs::status(_path, ec).permissions(), ec);
    }
    OpenAttempt opened = TryOpen(_path, _options, Access::Write);
    if (opened.failure == OpenFailure::None && !opened.readOnly) {
        if (ReconnectLocked(opened.db, false))
            Log::Info("Settings store " + _path.string() + " can be written again");
        return;
    }
    sqlite3_close_v2(opened.db);
    OpenAttempt again = OpenBest(_path, _options);
    if (again.failure != OpenFailure::None) {
        Log::Error("Settings store " + _path.string() + " cannot be reopened: " + again.reason);
        return;
    }
    ReconnectLocked(again.db, again.readOnly);
}

void SqliteSettingsStore::CheckWalLocked() {
    if (!_walSeen) return;
    std::string walPath = _path.string() + "-wal";
    struct stat wal {};
    bool same = ::stat(walPath.c_str(), &wal) == 0 && wal.st_ino == _walInode;
    if (same) return;
    // The WAL this connection appends to has been deleted (or replaced) by someone else: SQLite
    // keeps writing into the unlinked file, and every commit from here on would vanish at close.
    // The connection still reads the whole acknowledged store through that open file, so that is
    // copied out first; then both connections are closed and a fresh one writes the copy back in
    // one transaction. The copy is what was acknowledged, so it replaces the table outright:
    // a checkpoint alone is not enough, as a reader could hold it back from copying every frame.
    std::map<std::string, std::string> acknowledged;
    bool complete = true;
    {
        sqlite3_stmt* all = nullptr;
        int rc = sqlite3_prepare_v2(_db, "SELECT key, value FROM prefs", -1, &all, nullptr);
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(all)) == SQLITE_ROW)
                acknowledged[ColumnText(all, 0)] = ColumnText(all, 1);
        complete = rc == SQLITE_DONE;
        sqlite3_finalize(all);
    }
    // Closing the old connection also folds what it can of the unlinked WAL into prefs.db.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    CloseConnectionsLocked();
    OpenAttempt opened = OpenBest(_path, _options);
    _walSeen = false;
    if (opened.failure != OpenFailure::None || !ReconnectLocked(opened.db, opened.readOnly)) {
        Log::Error("Settings store " + _path.string() +
                   ": its WAL was deleted and the store cannot be reopened (" + opened.reason + "); " +
                   std::to_string(acknowledged.size()) + " values are held in memory");
        for (auto& [key, value] : acknowledged)
            if (!_pending.contains(key)) _pending[key] = std::move(value);
        return;
    }
    int rc = _readOnly ? SQLITE_READONLY : sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && complete) rc = sqlite3_exec(_db, "DELETE FROM prefs", nullptr, nullptr, nullptr);
    for (auto it = acknowledged.begin(); rc == SQLITE_OK && it != acknowledged.end(); ++it) {
        int step = StepWrite(it->first, it->second);
        rc = step == SQLITE_DONE ? SQLITE_OK : step;
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        if (!_readOnly && sqlite3_get_autocommit(_db) == 0)
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        for (auto& [key, value] : acknowledged)
            if (!_pending.contains(key)) _pending[key] = std::move(value);
        NoteFailureLocked("its WAL was deleted and the values could not be written back: " +
                          Describe(_db, rc));
        return;
    }
    Log::Warning("Settings store " + _path.string() + ": its WAL was deleted while open; wrote the " +
                 std::to_string(acknowledged.size()) + " acknowledged values back into a fresh one");
}

bool SqliteSettingsStore::ReconnectLocked(sqlite3* db, bool readOnly) {
    CloseConnectionsLocked();
    _db = db;
    _readOnly = readOnly;
    _walSeen = false;
    int rc = Prepare();
    if (rc != SQLITE_OK) {
        Log::Error("Settings store " + _path.string() +
                   ": cannot prepare after reopening: " + Describe(_db, rc));
        return false;
    }
    if (!readOnly) StartCheckpointer();
    return true;
}

void SqliteSettingsStore::CloseConnectionsLocked() {
    StopCheckpointer();
    for (sqlite3_stmt** stmt : {&_get, &_set, &_has, &_delete, &_keys}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    _ready = false;
    sqlite3_close_v2(_db);
    _db = nullptr;
}

void SqliteSettingsStore::NoteFailureLocked(const std::string& reason) {
    if (!_failure)
        Log::Error("Settings store " + _path.string() + ": saves are failing (" + reason +
                   "); the game keeps the unsaved values in memory and writes them once it can");
    _failure = reason;
}

void SqliteSettingsStore::NoteDurableLocked() {
    if (!_failure) return;
    _failure.reset();
    Log::Info("Settings store " + _path.string() + ": saves work again; every held-back value is written");
}

void SqliteSettingsStore::Flush() {
    std::lock_guard lock(_mutex);
    if (_readOnly)
        TryWritableLocked();
    else
        CheckWalLocked();
    DrainPendingLocked();
    if (_readOnly || !_ready) return;
    // Everything is already durable in the WAL; this folds it into prefs.db and empties the WAL,
    // so the main file alone holds the whole store when the game is closed or suspended.
    if (Checkpoint(_db, SQLITE_CHECKPOINT_TRUNCATE, "flush")) {
        std::lock_guard counter(_checkpointMutex);
        _writesSinceCheckpoint = 0;
    }
}

void SqliteSettingsStore::StopCheckpointer() {
    if (_checkpointer.joinable()) {
        {
            std::lock_guard lock(_checkpointMutex);
            _stopping = true;
        }
        _checkpointWake.notify_one();
        _checkpointer.join();
        std::lock_guard lock(_checkpointMutex);
        _stopping = false;
    }
    sqlite3_close_v2(_checkpointDb);
    _checkpointDb = nullptr;
}

void SqliteSettingsStore::StartCheckpointer() {
    int rc = sqlite3_open_v2(_path.c_str(), &_checkpointDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             VfsOf(_options));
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
