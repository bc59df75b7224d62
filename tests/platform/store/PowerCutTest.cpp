#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "platform/core/Log.h"
#include "platform/store/SqliteSettingsStore.h"
#include "support/PowerCutVfs.h"
#include "support/StoreTestDir.h"

namespace {

constexpr int kCuts = 1000;
constexpr int kKeys = 6;
constexpr uint64_t kDefaultSeed = 0xc0ffee5eed;

std::string Key(int k) { return "save" + std::to_string(k); }

uint32_t Checksum(const std::string& text) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return hash;
}

// A save record as the game writes them, a JSON object, that names its key and step, carries
// padding of varying length so that records move between pages and now and then spill onto
// overflow pages, and ends with a checksum of everything before it.
std::string Encode(long step, int k) {
    nlohmann::ordered_json record;
    record["key"] = Key(k);
    record["step"] = step;
    record["pad"] =
        std::string(static_cast<size_t>((step * 37 + k * 11) % 2600), static_cast<char>('a' + step % 26));
    char sum[16];
    std::snprintf(sum, sizeof sum, "%08x", Checksum(record.dump()));
    record["sum"] = sum;
    return record.dump();
}

// The step that wrote `value` under key k, or nothing when it is not exactly such a record.
std::optional<long> Decode(const std::string& value, int k) {
    auto record = nlohmann::json::parse(value, nullptr, false);
    if (!record.is_object() || !record.contains("step") || !record["step"].is_number_integer())
        return std::nullopt;
    long step = record["step"].get<long>();
    if (step <= 0 || value != Encode(step, k)) return std::nullopt;
    return step;
}

// What a key may hold after a cut: the last save acknowledged before it and, when the cut came
// during a save or delete of that key, what that one would have left. Absent is nullopt.
using Holding = std::optional<long>;

std::string Describe(const Holding& h) { return h ? "step " + std::to_string(*h) : "absent"; }

uint64_t SeedFromEnvironment() {
    const char* text = std::getenv("STORMSTRIDE_POWERCUT_SEED");
    if (!text || !*text) return kDefaultSeed;
    char* end = nullptr;
    unsigned long long seed = std::strtoull(text, &end, 0);
    return end && *end == '\0' ? seed : kDefaultSeed;
}

int CutsFromEnvironment() {
    const char* text = std::getenv("STORMSTRIDE_POWERCUT_CUTS");
    if (!text || !*text) return kCuts;
    char* end = nullptr;
    long cuts = std::strtol(text, &end, 10);
    return end && *end == '\0' && cuts > 0 && cuts <= 1000000 ? static_cast<int>(cuts) : kCuts;
}

std::string IntegrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string verdict;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, PowerCutVfs::kName);
    sqlite3_stmt* stmt = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    while (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        verdict +=
            (verdict.empty() ? "" : "; ") + std::string(text ? reinterpret_cast<const char*>(text) : "");
    }
    if (rc != SQLITE_OK) verdict = "cannot check: " + std::string(sqlite3_errstr(rc));
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    return verdict;
}

}  // namespace

// Each round opens the store on the shim, checks what the last cut left, saves a little and cuts
// the power at a random write or sync: in a save, in a flush, in the background checkpoint, in
// the clean close, or, now and then, in the checkpoint that the next open starts at once.
// STORMSTRIDE_POWERCUT_CUTS sets how many cuts (the long target runs ten times the suite's).
TEST(StorePowerCut, EveryAcknowledgedSaveSurvivesAndNoValueIsTorn) {
    const int cuts = CutsFromEnvironment();
    const uint64_t seed = SeedFromEnvironment();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (set STORMSTRIDE_POWERCUT_SEED to replay)");
    PowerCutVfs vfs(seed);
    ASSERT_TRUE(vfs.Registered());
    StoreTestDir dir;
    const auto file = dir.Path() / "prefs.db";
    std::mt19937_64 rng(seed);
    auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };

    std::vector<std::vector<Holding>> allowed(kKeys, std::vector<Holding>{std::nullopt});
    long step = 0;
    int checks = 0, tornCuts = 0, cutsInOpen = 0, cutsInSaves = 0, cutsInBackground = 0;  // for the summary
    long sectorsLost = 0, sectorsKept = 0;

    for (int round = 0; vfs.Cuts() < cuts; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", cut " + std::to_string(vfs.Cuts()));
        vfs.PowerOn();
        // Opening writes nothing to a store that exists, but the checkpoint it starts at once
        // folds in what the last round left in the WAL: that is the recovery to crash into.
        const bool cutInOpen = below(8) == 0;
        if (cutInOpen) vfs.CutAfter(1 + below(4));
        engine::LogCapture log;
        auto store = engine::SqliteSettingsStore::Open(dir.Path(), {.vfs = PowerCutVfs::kName});
        if (cutInOpen) {
            for (int wait = 0; wait < 20 && !vfs.PoweredOff(); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Disarmed before looking, so that the checkpoint cannot cut the checks short.
            vfs.CutAfter(0);
        }

        if (!vfs.PoweredOff()) {
            ASSERT_NE(store, nullptr) << ::testing::PrintToString(log.Texts());
            ++checks;
            std::set<std::string> present;
            for (int k = 0; k < kKeys; ++k) {
                std::string value = store->GetString(Key(k), "(absent)");
                Holding holding;
                if (value != "(absent)") {
                    holding = Decode(value, k);
                    ASSERT_TRUE(holding)
                        << Key(k) << " holds a value never saved whole: " << value.substr(0, 120);
                    present.insert(Key(k));
                }
                const auto& may = allowed[k];
                if (std::find(may.begin(), may.end(), holding) == may.end()) {
                    std::string expected;
                    for (const auto& h : may) expected += Describe(h) + " ";
                    // The log tells a read that failed (which answers with the default) from a lost save.
                    FAIL() << Key(k) << " holds " << Describe(holding) << ", expected one of: " << expected
                           << "; log: " << ::testing::PrintToString(log.Texts());
                }
                allowed[k] = {holding};  // what the disk holds now is all the next round can rely on
            }
            auto keys = store->Keys();
            ASSERT_EQ(std::set<std::string>(keys.begin(), keys.end()), present);
            ASSERT_EQ(IntegrityCheck(file), "ok");
            ASSERT_TRUE(log.Texts().empty()) << ::testing::PrintToString(log.Texts());
        }

        if (!vfs.PoweredOff()) {
            if (!cutInOpen) vfs.CutAfter(1 + below(48));
            const int saves = 1 + below(12);
            for (int i = 0; i < saves && !vfs.PoweredOff(); ++i) {
                const int k = below(kKeys);
                const int what = below(20);
                Holding after = allowed[k].front();
                if (what == 0) {
                    store->Flush();
                } else if (what == 1) {
                    store->DeleteKey(Key(k));
                    after = std::nullopt;
                } else {
                    store->SetString(Key(k), Encode(++step, k));
                    after = step;
                }
                // Log lines first: anything logged before the power is seen on was logged with it on.
                const size_t logged = log.Texts().size();
                if (vfs.PoweredOff()) {
                    // Not acknowledged: the old value or the new one, nothing else.
                    if (std::find(allowed[k].begin(), allowed[k].end(), after) == allowed[k].end())
                        allowed[k].push_back(after);
                    ++cutsInSaves;
                } else {
                    ASSERT_EQ(logged, 0u)
                        << "a call failed with the power on: " << ::testing::PrintToString(log.Texts());
                    allowed[k] = {after};
                }
            }
            // Sometimes the game closes the store before the power goes, and the cut may land
            // inside the close.
            if (!vfs.PoweredOff() && below(4) == 0) store.reset();
            vfs.CutNow();
        } else {
            ++cutsInOpen;
        }
        const auto& cut = vfs.LastCut();
        tornCuts += cut.torn;
        cutsInBackground += cut.thread != std::this_thread::get_id();
        sectorsLost += cut.sectorsLost;
        sectorsKept += cut.sectorsKept;
        store.reset();  // every call it makes now fails: nothing of its close reaches the disk
    }

    // The last cut is checked too.
    vfs.PowerOn();
    {
        engine::LogCapture log;
        auto store = engine::SqliteSettingsStore::Open(dir.Path(), {.vfs = PowerCutVfs::kName});
        ASSERT_NE(store, nullptr);
        for (int k = 0; k < kKeys; ++k) {
            std::string value = store->GetString(Key(k), "(absent)");
            Holding holding = value == "(absent)" ? Holding{} : Decode(value, k);
            EXPECT_NE(std::find(allowed[k].begin(), allowed[k].end(), holding), allowed[k].end())
                << Key(k) << " holds " << value.substr(0, 120);
        }
        EXPECT_EQ(IntegrityCheck(file), "ok");
        EXPECT_TRUE(log.Texts().empty()) << ::testing::PrintToString(log.Texts());
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
    // A run in which the cuts never lost anything or never tore would prove nothing.
    EXPECT_GT(sectorsLost, 0);
    EXPECT_GT(sectorsKept, 0);
    EXPECT_GT(cutsInSaves, 0);
    // The background checkpointer's connection must be on the shim too, or its writes escape the cuts.
    EXPECT_GT(cutsInBackground, 0);
    std::printf(
        "%d cuts (%d torn, %d in an open, %d in a save, %d in the background checkpointer), %d checks, "
        "%ld steps, %ld sectors lost, %ld kept\n",
        vfs.Cuts(), tornCuts, cutsInOpen, cutsInSaves, cutsInBackground, checks, step, sectorsLost,
        sectorsKept);
}

// The shim itself, on one plain file: a synced write stays, a truncate and the writes after the
// sync go, unless a torn cut keeps some of their sectors whole; and a handle from before the cut
// is dead. Several seeds, so that both kinds of cut are seen.
TEST(StorePowerCut, TheShimPutsBackWhatNoSyncCoveredAndTearsOnlyWholeSectors) {
    constexpr int64_t kSector = PowerCutVfs::kSector;
    StoreTestDir dir;
    const std::string path = (dir.Path() / "plain.db").string();
    bool sawClean = false, sawTorn = false;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::filesystem::remove(path);
        PowerCutVfs vfs(seed);
        sqlite3_vfs* v = sqlite3_vfs_find(PowerCutVfs::kName);
        ASSERT_NE(v, nullptr);
        std::unique_ptr<char[]> space(new char[static_cast<size_t>(v->szOsFile)]);
        auto* file = reinterpret_cast<sqlite3_file*>(space.get());
        int flags = 0;
        ASSERT_EQ(v->xOpen(v, path.c_str(), file,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MAIN_DB, &flags),
                  SQLITE_OK);
        const sqlite3_io_methods* io = file->pMethods;
        auto fill = [](char c, int64_t sectors) {
            return std::string(static_cast<size_t>(sectors * kSector), c);
        };
        std::string synced = fill('A', 8), over = fill('B', 8), appended = fill('C', 4);
        ASSERT_EQ(io->xWrite(file, synced.data(), static_cast<int>(synced.size()), 0), SQLITE_OK);
        ASSERT_EQ(io->xSync(file, SQLITE_SYNC_FULL), SQLITE_OK);
        ASSERT_EQ(io->xTruncate(file, 2 * kSector), SQLITE_OK);
        ASSERT_EQ(io->xWrite(file, over.data(), static_cast<int>(over.size()), 0), SQLITE_OK);
        ASSERT_EQ(io->xWrite(file, appended.data(), static_cast<int>(appended.size()), 8 * kSector),
                  SQLITE_OK);

        vfs.CutNow();
        char byte = 0;
        EXPECT_EQ(io->xWrite(file, "x", 1, 0), SQLITE_IOERR_WRITE);
        EXPECT_EQ(io->xRead(file, &byte, 1, 0), SQLITE_IOERR_READ);
        EXPECT_EQ(io->xSync(file, SQLITE_SYNC_FULL), SQLITE_IOERR_FSYNC);
        io->xClose(file);

        const std::string bytes = ReadBytes(path);
        const auto& cut = vfs.LastCut();
        EXPECT_EQ(cut.sectorsLost + cut.sectorsKept, 12);
        if (!cut.torn) {
            sawClean = true;
            EXPECT_EQ(bytes, synced);
            EXPECT_EQ(cut.sectorsKept, 0);
            continue;
        }
        sawTorn = true;
        ASSERT_EQ(bytes.size() % kSector, 0u);
        ASSERT_GE(bytes.size(), synced.size());
        ASSERT_LE(bytes.size(), synced.size() + appended.size());
        int kept = 0;
        for (size_t at = 0; at < bytes.size(); at += kSector) {
            std::string sector = bytes.substr(at, kSector);
            const bool appendedPart = at >= synced.size();
            const std::string mine(kSector, appendedPart ? 'C' : 'B');
            if (sector == mine) {
                ++kept;
            } else if (!appendedPart) {
                EXPECT_EQ(sector, std::string(kSector, 'A'))
                    << "sector " << at / kSector << " is neither old nor new";
            }
        }
        // The file ends where its last surviving sector does.
        if (bytes.size() > synced.size()) EXPECT_EQ(bytes.back(), 'C');
        EXPECT_EQ(kept, cut.sectorsKept);
    }
    EXPECT_TRUE(sawClean);
    EXPECT_TRUE(sawTorn);
}

// A truncate without a sync comes back whole, torn cut or not: what it cut off holds its synced
// bytes again, with no hole of zeros inside the file, and only what was written back in front of
// the cut-off end may survive. A hole at the start of a WAL's old frames would leave a valid prefix
// of them that shadows pages a checkpoint already made durable.
TEST(StorePowerCut, AnUnsyncedTruncateLeavesNoHole) {
    constexpr int64_t kSector = PowerCutVfs::kSector;
    StoreTestDir dir;
    const std::string path = (dir.Path() / "truncated.db").string();
    bool sawTorn = false;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::filesystem::remove(path);
        PowerCutVfs vfs(seed);
        sqlite3_vfs* v = sqlite3_vfs_find(PowerCutVfs::kName);
        ASSERT_NE(v, nullptr);
        std::unique_ptr<char[]> space(new char[static_cast<size_t>(v->szOsFile)]);
        auto* file = reinterpret_cast<sqlite3_file*>(space.get());
        int flags = 0;
        ASSERT_EQ(v->xOpen(v, path.c_str(), file,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MAIN_DB, &flags),
                  SQLITE_OK);
        const sqlite3_io_methods* io = file->pMethods;
        const std::string synced(static_cast<size_t>(8 * kSector), 'A');
        const std::string header(static_cast<size_t>(kSector), 'D');
        ASSERT_EQ(io->xWrite(file, synced.data(), static_cast<int>(synced.size()), 0), SQLITE_OK);
        ASSERT_EQ(io->xSync(file, SQLITE_SYNC_FULL), SQLITE_OK);
        // As a WAL is emptied and begun again: cut to nothing, then a new first sector.
        ASSERT_EQ(io->xTruncate(file, 0), SQLITE_OK);
        ASSERT_EQ(io->xWrite(file, header.data(), static_cast<int>(header.size()), 0), SQLITE_OK);
        vfs.CutNow();
        io->xClose(file);

        const std::string bytes = ReadBytes(path);
        sawTorn = sawTorn || vfs.LastCut().torn;
        ASSERT_EQ(bytes.size(), synced.size());
        const std::string first = bytes.substr(0, static_cast<size_t>(kSector));
        EXPECT_TRUE(first == header || first == synced.substr(0, static_cast<size_t>(kSector)));
        EXPECT_EQ(bytes.substr(static_cast<size_t>(kSector)), synced.substr(static_cast<size_t>(kSector)));
    }
    EXPECT_TRUE(sawTorn);
}
