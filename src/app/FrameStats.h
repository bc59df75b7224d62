#pragma once
#include <string>
#include <vector>

// Frame times and draw calls over a run, for --stats.
class FrameStats {
public:
    void Add(double frameMilliseconds, int drawCalls);
    bool empty() const { return _frames.empty(); }
    double MedianMilliseconds() const;
    // "600 frames: frame time median 3.10 ms (p95 4.02 ms, max 9.15 ms); draw calls per frame median 41, max
    // 42"
    std::string Report() const;

private:
    std::vector<double> _frames;
    std::vector<int> _drawCalls;
};
