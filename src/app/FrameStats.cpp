/*
 * Keeps one frame time and one draw count per Add call and works out the figures only when asked,
 * so recording stays cheap.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cstdio>

namespace {

template <class T>
T Percentile(std::vector<T> v, double p) {
    if (v.empty()) return T{};
    std::sort(v.begin(), v.end());
    // Rounds to the nearest rank without interpolating: four values at p 0.5 give index 2, the
    // upper middle one. The empty case returned earlier, so size() - 1 cannot wrap.
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

void FrameStats::Add(double frameMilliseconds, int drawCalls) {
    _frames.push_back(frameMilliseconds);
    _drawCalls.push_back(drawCalls);
}

double FrameStats::MedianMilliseconds() const { return Percentile(_frames, 0.5); }

std::string FrameStats::Report() const {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "%zu frames: frame time median %.2f ms (p95 %.2f ms, max %.2f ms); draw calls per frame "
                  "median %d, max %d",
                  _frames.size(), Percentile(_frames, 0.5), Percentile(_frames, 0.95),
                  Percentile(_frames, 1.0), Percentile(_drawCalls, 0.5), Percentile(_drawCalls, 1.0));
    return buf;
}
