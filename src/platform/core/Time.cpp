#include "platform/core/Time.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace engine {
namespace {
// With no engine running there is no frame: reads give a fresh engine's clock and changes have
// nowhere to stay, so none leaks into the next engine.
const TimeState& State() {
    static const TimeState kNoFrame;
    return Engine::HasCurrent() ? Engine::Current().time() : kNoFrame;
}
}  // namespace

float Time::deltaTime() {
    const TimeState& s = State();
    return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(State().time); }
double Time::timeAsDouble() { return State().time; }
float Time::unscaledTime() { return static_cast<float>(State().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(State().realtime); }
float Time::timeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) {
    if (Engine::HasCurrent()) Engine::Current().time().timeScale = std::max(0.f, scale);
}
float Time::fixedDeltaTime() { return State().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float step) {
    if (Engine::HasCurrent()) Engine::Current().time().fixedDeltaTime = std::max(0.0001f, step);
}
int Time::frameCount() { return State().frameCount; }
bool Time::inFixedTimeStep() { return State().inFixedStep; }

namespace detail {
int FrameCount() { return State().frameCount; }
double GameTime() { return State().time; }
double RealTime() { return State().unscaledTime; }
}  // namespace detail

}  // namespace engine
