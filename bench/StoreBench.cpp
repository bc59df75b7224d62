#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "store/SqliteSettingsStore.h"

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

// One save of a small record, as a holder's Save() makes it: every call is a durable upsert,
// and every so many of them the WAL is checkpointed in the background, which is inside the
// measured span on purpose.
void BM_SqliteSetString(benchmark::State& state) {
    BenchDir dir;
    auto store = engine::SqliteSettingsStore::Open(dir.Path());
    if (!store) {
        state.SkipWithError("cannot open a store in the temp dir");
        return;
    }
    const std::string keys[] = {"level", "Money", "CharInfo", "Inventory"};
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    long i = 0;
    for (auto _ : state) {
        std::string record = R"({"m_Version":"0.1.0","m_Value":{"levelHealth":)" + std::to_string(i % 40) +
                             R"(,"levelDamage":)" + std::to_string(i % 17) + R"(,"levelAttackSpeed":1}})";
        const std::string& key = keys[i % 4];
        auto t0 = std::chrono::steady_clock::now();
        store->SetString(key, record);
        auto t1 = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        ++i;
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_SqliteSetString)->Iterations(5000)->Unit(benchmark::kMicrosecond);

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
