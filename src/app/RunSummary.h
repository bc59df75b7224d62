#pragma once
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"

class GameController;

// Watches the levels a run plays so that a run without a window can say at its end what it did:
// which level, how each attempt ended and how many frames it took.
class RunSummary final : public engine::EngineSystem {
public:
    enum class Outcome { Waiting, Running, Won, Lost };

    void FrameStart(float unscaledDeltaTime) override;

    // One line, e.g. "TestLevel: lost, then won; 600 frames (10.0 s)".
    std::string Report() const;
    long Frames() const { return _frames; }
    // How the level seen last stands (Waiting before any level).
    Outcome Last() const { return _attempts.empty() ? Outcome::Waiting : _attempts.back().outcome; }

private:
    struct Attempt {
        std::string level;
        Outcome outcome = Outcome::Waiting;
    };

    std::vector<Attempt> _attempts;
    engine::Ref<GameController> _level;
    long _frames = 0;
    double _seconds = 0.0;
};
