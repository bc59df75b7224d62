#include "economy/SteppedSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Which increment group the k-th level-up (1-based) falls in.
std::int64_t GroupOf(std::int64_t k, int step) { return (k - 1) / step; }

// The sum of `m` level-ups and the last increment, in double: the closed form of the loop.
void ClosedForm(double up, int step, double upStep, std::int64_t m, double& sum, double& last) {
    if (m <= 0) {
        sum = 0;
        last = 0;
        return;
    }
    if (step < 0) {
        // The counter starts below 0 and only falls: the increment never grows.
        sum = static_cast<double>(m) * up;
        last = up;
        return;
    }
    if (step == 0) {
        // The counter is 0 only on the first level-up; it runs negative after.
        sum = static_cast<double>(m) * (up + upStep);
        last = up + upStep;
        return;
    }
    const std::int64_t groups = m / step;
    const std::int64_t rest = m % step;
    const double g = static_cast<double>(groups);
    sum = static_cast<double>(m) * up +
          upStep * (static_cast<double>(step) * g * (g - 1.0) / 2.0 + static_cast<double>(rest) * g);
    last = up + static_cast<double>(GroupOf(m, step)) * upStep;
}

int Saturated(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

SteppedSeries::Float SteppedSeries::At(float start, float up, int step, float upStep, int level) {
    Float out{start, 0.f};
    const std::int64_t m = static_cast<std::int64_t>(level) - 1;
    if (m <= 0) return out;
    if (m <= kStepwiseLevels) {
        float inc = up;
        int c = step;
        for (std::int64_t i = 0; i < m; ++i) {
            if (c == 0) {
                inc += upStep;
                c = step;
            }
            c -= 1;
            out.value += inc;
        }
        out.increment = inc;
        return out;
    }
    double sum = 0, last = 0;
    ClosedForm(up, step, upStep, m, sum, last);
    out.value = static_cast<float>(static_cast<double>(start) + sum);
    out.increment = static_cast<float>(last);
    return out;
}

SteppedSeries::Int SteppedSeries::At(int start, int up, int step, int upStep, int level) {
    const std::int64_t m = static_cast<std::int64_t>(level) - 1;
    if (m <= 0) return {start, 0};
    // Exact while the price fits an int: every term is then smaller than 2^53.
    double sum = 0, last = 0;
    ClosedForm(up, step, upStep, m, sum, last);
    return {Saturated(static_cast<double>(start) + sum), Saturated(last)};
}
