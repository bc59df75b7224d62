#include "platform/core/Time.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace engine {
namespace {
// With no engine running there is no frame: reads give a fresh engine's clock and changes have
// nowhere to stay, so none leaks into the next engine.
const TimeState& Timing() {
    static const TimeState kNoFrame;
    return Engine::HasCurrent() ? Engine::Current().time() : kNoFrame;
}
}  // namespace

float Time::deltaTime() {
    const TimeState& s = Timing();
    return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledDeltaTime() { return Timing().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(Timing().time); }
double Time::timeAsDouble() { return Timing().time; }
float Time::unscaledTime() { return static_cast<float>(Timing().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(Timing().realtime); }
float Time::timeScale() { return Timing().timeScale; }
void Time::SetTimeScale(float scale) {
    if (Engine::HasCurrent()) Engine::Current().time().timeScale = std::max(0.f, scale);
}
float Time::fixedDeltaTime() { return Timing().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float step) {
    if (Engine::HasCurrent()) Engine::Current().time().fixedDeltaTime = std::max(0.0001f, step);
}
int Time::frameCount() { return Timing().frameCount; }
bool Time::inFixedTimeStep() { return Timing().inFixedStep; }

namespace detail {
int FrameCount() { return Timing().frameCount; }
double GameTime() { return Timing().time; }
double RealTime() { return Timing().unscaledTime; }
}  // namespace detail

}  // namespace engine
