#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content/BoundedJson.h"
#include "platform/content/InputLimits.h"
#include "platform/sdk/SdkRemoteConfig.h"

namespace {

std::string Keys(std::int64_t count) {
    std::string text = "{";
    for (std::int64_t i = 0; i < count; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return text + "}";
}

// One object of N keys through the bounded parser, its limits opened wide: the time per key must
// not grow with N.
void BM_BoundedParseKeys(benchmark::State& state) {
    const std::string text = Keys(state.range(0));
    engine::InputLimits wide = engine::InputLimits::RemoteConfig();
    wide.members = wide.values = std::size_t(1) << 20;
    for (auto _ : state) {
        std::string error;
        auto json = engine::BoundedJson::Parse(text, wide, error);
        benchmark::DoNotOptimize(json);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BoundedParseKeys)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// nlohmann's own parse into ordered_json, which searches the keys before each insert.
void BM_OrderedJsonParseKeys(benchmark::State& state) {
    const std::string text = Keys(state.range(0));
    for (auto _ : state) {
        auto json = nlohmann::ordered_json::parse(text);
        benchmark::DoNotOptimize(json);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OrderedJsonParseKeys)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The costliest remote file the limits let through, read and overlaid as the SDK does in its tick:
// every value the limit allows in a file just under the size limit.
void BM_RemoteConfigLargestAccepted(benchmark::State& state) {
    const engine::InputLimits limits = engine::InputLimits::RemoteConfig();
    std::string text = "{";
    const std::size_t keys = limits.members - 1, perKey = limits.values / limits.members - 1;
    for (std::size_t k = 0; k < keys && text.size() < limits.fileBytes - 400; ++k) {
        text += (k ? ",\"setting" : "\"setting") + std::to_string(k) + "\":[";
        for (std::size_t i = 0; i < perKey; ++i)
            text += (i ? ",\"" : "\"") + std::string(10, 'a' + char(i % 26)) + "\"";
        text += "]";
    }
    text += "}";
    const auto dir = std::filesystem::temp_directory_path() / ("remote-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "defaults.json") << R"({"interStartLevel": 2})";
    std::ofstream(dir / "remote.json") << text;
    for (auto _ : state) {
        engine::SdkRemoteConfig config;
        config.LoadDefaults(dir / "defaults.json");
        if (!config.ApplyRemote(dir / "remote.json"))
            state.SkipWithError("the largest accepted file was refused");
        benchmark::DoNotOptimize(config.Settings().size());
    }
    state.counters["bytes"] = double(text.size());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RemoteConfigLargestAccepted)->Unit(benchmark::kMillisecond);

}  // namespace
