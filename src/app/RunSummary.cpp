/*
 * Follows the level controller frame by frame and turns what it saw into one line of text.
 * FrameStart opens an attempt whenever the controller changes and moves the latest attempt from
 * waiting to running to won or lost; Report joins the attempts in order.
 */
#include "app/RunSummary.h"

#include <cstdio>

#include "character/Character.h"
#include "flow/GameController.h"
#include "platform/core/SceneManager.h"

namespace {

const char* Describe(RunSummary::Outcome outcome) {
    switch (outcome) {
        case RunSummary::Outcome::Waiting:
            return "waiting for the first tap";
        case RunSummary::Outcome::Running:
            return "still running";
        case RunSummary::Outcome::Won:
            return "won";
        case RunSummary::Outcome::Lost:
            return "lost";
    }
    return "";
}

}  // namespace

void RunSummary::FrameStart(float unscaledDeltaTime) {
    // Frames without a level count towards the totals too.
    _seconds += unscaledDeltaTime;
    ++_frames;
    GameController* level = GameController::Instance();
    if (!level) return;
    // A reload (a restart, the next level) makes a new controller: a new attempt.
    if (_level.get() != level) {
        _level.Reset(level);
        _attempts.push_back({engine::SceneManager::GetActiveScene().name(), Outcome::Waiting});
    }
    Attempt& attempt = _attempts.back();
    // The result is settled once, on the first frame a running level is no longer started; later
    // frames leave it alone.
    if (level->IsLevelStarted()) {
        attempt.outcome = Outcome::Running;
    } else if (attempt.outcome == Outcome::Running) {
        // A missing hero counts as a loss.
        const Character* hero = GameController::Player();
        attempt.outcome = hero && hero->Alive() ? Outcome::Won : Outcome::Lost;
    }
}

std::string RunSummary::Report() const {
    std::string text;
    if (_attempts.empty()) {
        text = "no level";
    } else {
        // Attempts on one level run together: "TestLevel: lost, then won".
        for (std::size_t i = 0; i < _attempts.size(); ++i) {
            // Two different levels read "A: won; then B: lost", while a repeated level's name is
            // not written again.
            const bool sameLevel = i > 0 && _attempts[i].level == _attempts[i - 1].level;
            if (i > 0) text += sameLevel ? ", then " : "; then ";
            if (!sameLevel) text += (_attempts[i].level.empty() ? "a level" : _attempts[i].level) + ": ";
            text += Describe(_attempts[i].outcome);
        }
    }
    char tail[96];
    std::snprintf(tail, sizeof tail, "; %ld frame%s (%.1f s)", _frames, _frames == 1 ? "" : "s", _seconds);
    return text + tail;
}
