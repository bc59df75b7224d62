#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "persistence/PlayerPrefsData.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SqliteSettingsStore.h"

namespace {

// A temp directory on the real disk, since a durable write costs what the disk's flush costs.
// STORMSTRIDE_BENCH_DIR picks another parent (to measure the disk the game's data dir is on).
class BenchDir {
public:
    BenchDir() {
        const char* parent = std::getenv("STORMSTRIDE_BENCH_DIR");
        std::filesystem::path base = parent ? parent : std::filesystem::temp_directory_path().string();
        std::string pattern = (base / "stormstride-store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) _path = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        if (!_path.empty()) std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

double Percentile(std::vector<double>& sorted, double q) {
    size_t index = static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

std::string Record(long i) {
    return R"({"m_Version":"0.1.0","m_Value":{"levelHealth":)" + std::to_string(i % 40) +
           R"(,"levelDamage":)" + std::to_string(i % 17) + R"(,"levelAttackSpeed":1}})";
}

const std::string kKeys[] = {"level", "Money", "CharInfo", "Inventory", "SpawnIndex", "RevivesCount"};

void Report(benchmark::State& state, std::vector<double>& micros, const engine::SqliteSettingsStore& store) {
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["max_us"] = micros.back();
    std::error_code ec;
    auto wal = std::filesystem::file_size(store.Path().string() + "-wal", ec);
    state.counters["wal_MiB"] = ec ? 0.0 : static_cast<double>(wal) / (1 << 20);
}

// One save of a small record, as a holder's Save() makes it: every call is a durable upsert.
// Back to back, as here, the background checkpoints run during the measured span but get no
// pause in which to catch up, so the WAL only grows.
void BM_SqliteSetString(benchmark::State& state) {
    BenchDir dir;
    auto store = engine::SqliteSettingsStore::Open(dir.Path());
    if (!store) {
        state.SkipWithError("cannot open a store in the temp dir");
        return;
    }
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    long i = 0;
    for (auto _ : state) {
        std::string record = Record(i);
        auto t0 = std::chrono::steady_clock::now();
        store->SetString(kKeys[i % 6], record);
        auto t1 = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        ++i;
    }
    Report(state, micros, *store);
}
BENCHMARK(BM_SqliteSetString)->Iterations(5000)->Unit(benchmark::kMicrosecond);

// The game's pattern: a handful of saves when a level ends, then a pause in which the
// background checkpoint catches up and the WAL starts over.
void BM_SqliteSetStringInBursts(benchmark::State& state) {
    BenchDir dir;
    auto store = engine::SqliteSettingsStore::Open(dir.Path());
    if (!store) {
        state.SkipWithError("cannot open a store in the temp dir");
        return;
    }
    constexpr int kBurst = 10;
    std::vector<double> micros;
    long i = 0;
    for (auto _ : state) {
        for (int b = 0; b < kBurst; ++b, ++i) {
            std::string record = Record(i);
            auto t0 = std::chrono::steady_clock::now();
            store->SetString(kKeys[i % 6], record);
            auto t1 = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
        state.PauseTiming();
        std::this_thread::sleep_for(
            std::chrono::milliseconds(engine::SqliteSettingsStore::kCheckpointDelayMs + 50));
        state.ResumeTiming();
    }
    Report(state, micros, *store);
}
BENCHMARK(BM_SqliteSetStringInBursts)->Iterations(20)->Unit(benchmark::kMicrosecond);

// What the game does: Save() of an int holder, with its log line, record and durable write.
void BM_IntHolderSave(benchmark::State& state) {
    BenchDir dir;
    auto store = engine::SqliteSettingsStore::Open(dir.Path());
    if (!store) {
        state.SkipWithError("cannot open a store in the temp dir");
        return;
    }
    engine::Log::SetEchoToStderr(false);
    engine::Engine engine;  // the store the game writes through belongs to the running engine
    engine::PlayerPrefs::SetStore(store.get());
    PlayerPrefsData<int> level("level", 1);
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    int i = 0;
    for (auto _ : state) {
        level.SetValue(++i);
        auto t0 = std::chrono::steady_clock::now();
        level.Save();
        auto t1 = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    Report(state, micros, *store);
    engine::PlayerPrefs::SetStore(nullptr);
    engine::Log::SetEchoToStderr(true);
}
BENCHMARK(BM_IntHolderSave)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_SqliteGetString(benchmark::State& state) {
    BenchDir dir;
    auto store = engine::SqliteSettingsStore::Open(dir.Path());
    if (!store) {
        state.SkipWithError("cannot open a store in the temp dir");
        return;
    }
    store->SetString("level", R"({"m_Version":"0.1.0","m_Value":12})");
    for (auto _ : state) benchmark::DoNotOptimize(store->GetString("level"));
}
BENCHMARK(BM_SqliteGetString)->Unit(benchmark::kMicrosecond);

}  // namespace
