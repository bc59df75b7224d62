#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/path/BezierPath.h"
#include "platform/path/PathMeshBender.h"
#include "platform/render/Mesh.h"

namespace {

// A level-sized road: 500 units of bends, rises and dips through 26 anchors.
engine::BezierPath LevelPath() {
    std::vector<glm::vec3> points;
    for (int i = 0; i <= 25; ++i) {
        const float z = 20.f * float(i);
        points.push_back({12.f * std::sin(float(i) * 0.7f), 3.f * std::sin(float(i) * 0.45f), z});
    }
    // Scaled to exactly the length the figures are quoted for.
    const float stretch = 500.f / engine::BezierPath(points).length();
    for (glm::vec3& p : points) p *= stretch;
    return engine::BezierPath(points);
}

// Distances spread over the path and beyond its end (so Loop wraps), visited in a scattered order
// so that the search is not helped by the last answer sitting in cache.
std::vector<float> Distances(float length) {
    std::vector<float> d(1024);
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = std::fmod(float(i) * 7.919f * 61.f, length * 1.1f);
    return d;
}

void BM_PathPointAtDistance(benchmark::State& state) {
    const engine::BezierPath path = LevelPath();
    const std::vector<float> d = Distances(path.length());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(path.GetPointAtDistance(d[i++ & 1023]));
    }
    state.counters["length"] = path.length();
}
BENCHMARK(BM_PathPointAtDistance);

void BM_PathRotationAtDistance(benchmark::State& state) {
    const engine::BezierPath path = LevelPath();
    const std::vector<float> d = Distances(path.length());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(path.GetRotationAtDistance(d[i++ & 1023]));
    }
}
BENCHMARK(BM_PathRotationAtDistance);

// What a runner asks every frame: where it is and which way it faces.
void BM_PathPointAndRotation(benchmark::State& state) {
    const engine::BezierPath path = LevelPath();
    const std::vector<float> d = Distances(path.length());
    std::size_t i = 0;
    for (auto _ : state) {
        const float at = d[i++ & 1023];
        benchmark::DoNotOptimize(path.GetPointAtDistance(at));
        benchmark::DoNotOptimize(path.GetRotationAtDistance(at));
    }
}
BENCHMARK(BM_PathPointAndRotation);

// The same answers from one look-up.
void BM_PathFrameAtDistance(benchmark::State& state) {
    const engine::BezierPath path = LevelPath();
    const std::vector<float> d = Distances(path.length());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(path.GetFrameAtDistance(d[i++ & 1023]));
    }
}
BENCHMARK(BM_PathFrameAtDistance);

void BM_PathBuild(benchmark::State& state) {
    const engine::BezierPath path = LevelPath();
    for (auto _ : state) {
        engine::BezierPath copy(path.anchors());
        benchmark::DoNotOptimize(copy.length());
    }
}
BENCHMARK(BM_PathBuild)->Unit(benchmark::kMicrosecond);

// Rebending a 40-unit road piece (4 x 81 vertices) in place, as a level does at load.
void BM_PathBendRoadPiece(benchmark::State& state) {
    const engine::BezierPath path = LevelPath();
    const auto piece = engine::Mesh::Plane(8.f, 40.f, 3, 80);
    engine::Mesh road;
    const auto options = engine::PathMeshBender::Between(*piece, 100.f, 140.f);
    for (auto _ : state) {
        engine::PathMeshBender::Bend(path, *piece, options, road);
        benchmark::DoNotOptimize(road.positions.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(piece->positions.size()));
}
BENCHMARK(BM_PathBendRoadPiece)->Unit(benchmark::kMicrosecond);

}  // namespace
