/*
 * Measures elapsed seconds on the steady clock, starting near zero at the first call.
 */
#include "platform/core/Clock.h"

namespace engine {

double SystemClock::Seconds() const {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

}  // namespace engine
