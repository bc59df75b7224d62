#pragma once
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/BotKind.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/Sink.h"

class Character;
class Element;
class GameController;
class SdkOverlay;
namespace engine {
class Button;
class ScriptedInputSource;
}  // namespace engine

// A player made of code, for tests and balancing. It sees the level as a player sees it (the road
// ahead, the pickups lying on it, whose colours tell targets from obstacles) and answers with
// touches only, through the same input source a script uses: a finger held and slid to steer, taps
// to start, to strike in the fight and to go on once the level is over. Each level played, a retry
// included, becomes one report line.
class BotPlayer final : public engine::EngineSystem {
public:
    BotPlayer(BotKind kind, int levels, engine::ScriptedInputSource& touches);

    void FrameStart(float unscaledDeltaTime) override;

    // Once it has played the levels it was asked for.
    bool Done() const { return static_cast<int>(_lines.size()) >= _levels; }
    // Ends the level under way as it stands, when the run is cut short.
    void Finish();
    const std::vector<nlohmann::ordered_json>& Lines() const { return _lines; }

    // A pickup as the planner sees it: where it lies along the path and across it.
    struct Pickup {
        float distance = 0.f;
        float offset = 0.f;  // to the right of the path, in metres
        bool target = true;
    };
    struct Plan {
        float lookahead = 18.f;                          // how far ahead it looks for pickups
        std::vector<float> groundChecks{2.f, 5.f, 9.f};  // where it makes sure the road goes on
        float maxOffset = 3.f;
        float reach = 0.3f;  // how near a target it must pass to take it
    };
    // Whether there is road at a distance along the path and an offset across it.
    using GroundAt = std::function<bool(float distance, float offset)>;
    // The offset across the path to head for: road under every ground check (unless flying),
    // as many targets as it can reach nearby, no obstacle, and little swerving.
    static float ChooseOffset(float heroDistance, float heroOffset, bool flying,
                              const std::vector<Pickup>& pickups, const GroundAt& ground, const Plan& plan);

    // Frames from a strike to the next one, for a player who strikes every `framesPerStrike`
    // frames on average: the fraction is carried from strike to strike.
    static int FramesBeforeStrike(int strike, float framesPerStrike);

private:
    enum class Stage { Waiting, Running, Fighting, Over };
    struct Attempt {
        int level = 0;
        std::string scene;
        int moneyBefore = 0;
        double startedAt = -1.0;  // game time of the first tap
        double fightAt = -1.0;
        double fightEndAt = -1.0;
        double offerSeconds = 0.0;  // of the fight, spent on the revive offer
        double overAt = -1.0;
        bool fell = false;
        bool reviveOffered = false;
        bool reviveTaken = false;
        int adsShown = 0;
        bool won = false;
    };

    void BeginLevel(GameController& level);
    void EndAttempt();
    void GatherPickups();
    void Steer(Character& hero);
    void Fight();
    // Answers the panel on screen (revive, new skin or element, result, lose) as this player
    // would; false when none is up.
    bool AnswerPanels();
    // On the start screen: buys the cheaper upgrade it can afford; false when there is none.
    bool BuyUpgrade();
    // The window's rate-app popup stops play until it is answered: "later".
    bool AnswerRateApp();
    static bool FightOver(const Character& hero);
    void TapButton(const engine::Button& button);
    void TapCentre();
    void Release();
    float HeroOffset(const Character& hero, float distance) const;
    bool HasGround(float distance, float offset) const;

    BotKind _kind;
    int _levels;
    engine::ScriptedInputSource& _touches;
    engine::Ref<GameController> _level;
    engine::Ref<SdkOverlay> _overlay;
    std::optional<Attempt> _attempt;
    Stage _stage = Stage::Waiting;
    std::vector<nlohmann::ordered_json> _lines;
    std::vector<engine::Ref<Element>> _pickupRefs;
    std::vector<Pickup> _pickups;
    std::vector<Pickup> _lying;          // scratch: the pickups still on the road this frame
    std::vector<std::uint32_t> _ground;  // per metre of path, a bit per lane with road under it
    int _framesInStage = 0;
    int _framesSinceTap = 0;
    int _strikes = 0;  // in this level's fight
    bool _fingerDown = false;
    float _fingerX = 0.5f;  // share of the screen's width
    float _goal = 0.f;
    bool _adOnScreen = false;
    std::vector<const engine::Button*> _offersTried;  // each button of a level pressed once
    engine::Subscription _onDead, _onRevive, _onReviveClicked;
};
