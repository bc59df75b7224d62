#include "app/BotPlayer.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "character/CharMovement.h"
#include "character/Character.h"
#include "common/GameEventManager.h"
#include "common/PathManager.h"
#include "elements/Element.h"
#include "elements/ElementGenerator.h"
#include "flow/GameController.h"
#include "persistence/PlayerData.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/math/Rotation.h"
#include "platform/path/BezierPathComponent.h"
#include "platform/physics/Physics.h"
#include "platform/render/Screen.h"
#include "platform/sdk/LocalSdk.h"
#include "scenes/CharacterFactory.h"

namespace {

// The start screen and the result are looked at for a moment before they are tapped, as a
// person would; the result must be shown for a second before a tap answers it.
constexpr int kLookAtStartFrames = 30;
constexpr int kLookAtResultFrames = 90;
// Frames between strikes in the fight, and between re-plans of the way ahead.
constexpr int kGoodStrikeFrames = 6;
constexpr int kPoorStrikeFrames = 22;
constexpr int kGoodPlanFrames = 3;
constexpr int kPoorPlanFrames = 15;

// Lanes across the path the planner weighs, and the road under them, surveyed once per level.
constexpr float kLaneStep = 0.25f;
constexpr float kWidestOffset = 3.f;
constexpr int kLanes = static_cast<int>(2.f * kWidestOffset / kLaneStep) + 1;
static_assert(kLanes <= 32, "one bit a lane");
constexpr float kSurveyStep = 1.f;

int LaneOf(float offset) {
    return std::clamp(static_cast<int>(std::lround((offset + kWidestOffset) / kLaneStep)), 0, kLanes - 1);
}

glm::vec3 FlatRight(float distance) {
    glm::vec3 right = engine::Rotation::Right(PathManager::GetRotationOnPath(distance));
    right.y = 0.f;
    const float length = glm::length(right);
    return length > 1e-6f ? right / length : glm::vec3(1.f, 0.f, 0.f);
}

const char* Outcome(bool fell, bool won, bool revived) {
    if (fell) return "lost-fall";
    if (won) return revived ? "revived-won" : "won";
    return revived ? "revived-lost" : "lost-fight";
}

}  // namespace

BotPlayer::BotPlayer(BotKind kind, int levels, engine::ScriptedInputSource& touches)
    : _kind(kind), _levels(levels), _touches(touches) {}

float BotPlayer::ChooseOffset(float heroDistance, float heroOffset, bool flying,
                              const std::vector<Pickup>& pickups, const GroundAt& ground, const Plan& plan) {
    float best = heroOffset;
    float bestScore = -1e9f;
    bool any = false;
    for (float offset = -plan.maxOffset; offset <= plan.maxOffset + 1e-4f; offset += kLaneStep) {
        if (!flying) {
            bool safe = true;
            for (float ahead : plan.groundChecks) safe = safe && ground(heroDistance + ahead, offset);
            // The way across must be road too: two lanes may have a hole between them.
            const float step = offset > heroOffset ? 0.5f : -0.5f;
            for (float across = heroOffset; safe && std::fabs(across - offset) > 0.5f; across += step)
                safe = ground(heroDistance + plan.groundChecks.front(), across);
            if (!safe) continue;
        }
        float score = -0.15f * std::fabs(offset - heroOffset);
        for (const Pickup& p : pickups) {
            const float ahead = p.distance - heroDistance;
            if (ahead < 0.5f || ahead > plan.lookahead) continue;
            const float across = std::fabs(p.offset - offset);
            if (p.target && across < 0.7f) score += 1.f / (1.f + 0.1f * ahead);
            if (!p.target && across < 0.9f) score -= 3.f;
        }
        if (score > bestScore + 1e-4f) {
            bestScore = score;
            best = offset;
            any = true;
        }
    }
    return any ? best : heroOffset;
}

void BotPlayer::FrameStart(float) {
    ++_framesInStage;
    ++_framesSinceTap;
    engine::LocalSdk& sdk = engine::LocalSdk::Current();
    const bool ad = sdk.RewardedOnScreen() || sdk.InterstitialOnScreen();
    if (ad && !_adOnScreen && _attempt) ++_attempt->adsShown;
    _adOnScreen = ad;

    GameController* level = GameController::Instance();
    Character* hero = GameController::Player();
    if (Done() || !level || !hero) {
        Release();
        return;
    }
    if (_level.get() != level) BeginLevel(*level);

    const auto over = [&] {
        _attempt->overAt = engine::Time::time();
        _attempt->won = hero->Alive();
        _stage = Stage::Over;
        _framesInStage = 0;
        Release();
    };
    switch (_stage) {
        case Stage::Waiting:
            if (level->IsLevelStarted()) {
                _stage = Stage::Running;
                _framesInStage = 0;
                _attempt->startedAt = engine::Time::time();
            } else if (_framesInStage >= kLookAtStartFrames && _framesSinceTap > kLookAtStartFrames) {
                TapCentre();
            }
            break;
        case Stage::Running:
            if (!level->IsLevelStarted()) {
                over();
            } else if (hero->CurrentState() == ECharState::Combat) {
                _stage = Stage::Fighting;
                _framesInStage = 0;
                _attempt->fightAt = engine::Time::time();
                Release();
            } else if (_kind != BotKind::Idle) {
                Steer(*hero);
            }
            break;
        case Stage::Fighting:
            if (!level->IsLevelStarted())
                over();
            else
                Fight();
            break;
        case Stage::Over:
            // The level is answered once; the reload that follows is the next attempt.
            if (_framesInStage >= kLookAtResultFrames && _framesSinceTap > kLookAtResultFrames) TapCentre();
            break;
    }
}

void BotPlayer::BeginLevel(GameController& level) {
    EndAttempt();
    if (Done()) return;
    _level.Reset(&level);
    PlayerData& data = PlayerData::Instance();
    Attempt attempt;
    attempt.level = data.level.Value();
    attempt.scene = engine::SceneManager::GetActiveScene().name();
    attempt.moneyBefore = data.GetMoney();
    _attempt = attempt;
    _stage = Stage::Waiting;
    _framesInStage = 0;
    Release();
    GatherPickups();

    GameEventManager& hub = GameEventManager::Instance();
    _onDead = hub.PlayerDead.Subscribe([this](bool bySelf) {
        if (_attempt && bySelf) _attempt->fell = true;
    });
    _onRevive = hub.ReviveAvailable.Subscribe([this] {
        if (_attempt) _attempt->reviveOffered = true;
    });
    _onReviveClicked = hub.ReviveClicked.Subscribe([this](bool revived) {
        if (_attempt && revived) _attempt->reviveTaken = true;
    });
}

void BotPlayer::Finish() {
    Release();
    EndAttempt();
}

void BotPlayer::EndAttempt() {
    if (!_attempt) return;
    const Attempt& a = *_attempt;
    PlayerData& data = PlayerData::Instance();
    const double end = a.overAt >= 0 ? a.overAt : engine::Time::time();
    const double runEnd = a.fightAt >= 0 ? a.fightAt : end;
    nlohmann::ordered_json line;
    line["level"] = a.level;
    line["scene"] = a.scene;
    // A level left before it was over (the run was cut short) says so rather than guess.
    line["outcome"] = a.overAt >= 0 ? Outcome(a.fell, a.won, a.reviveTaken) : "unfinished";
    line["run_seconds"] = a.startedAt >= 0 ? std::round((runEnd - a.startedAt) * 100.0) / 100.0 : 0.0;
    line["fight_seconds"] = a.fightAt >= 0 ? std::round((end - a.fightAt) * 100.0) / 100.0 : 0.0;
    line["money_before"] = a.moneyBefore;
    line["money_after"] = data.GetMoney();
    line["damage_level"] = data.charInfo.Value().levelDamage;
    line["health_level"] = data.charInfo.Value().levelHealth;
    line["pieces"] = data.currentSkin.Value();
    line["revive_offered"] = a.reviveOffered;
    line["revive_taken"] = a.reviveTaken;
    line["ads_shown"] = a.adsShown;
    _lines.push_back(std::move(line));
    _attempt.reset();
    _onDead = {};
    _onRevive = {};
    _onReviveClicked = {};
}

void BotPlayer::GatherPickups() {
    _pickupRefs.clear();
    _pickups.clear();
    _ground.clear();
    const engine::BezierPathComponent* path = PathManager::CurrentPath();
    ElementGenerator* generator = ElementGenerator::Instance();
    if (!path) return;
    const ElementSlots* slots = generator ? &generator->LevelElementsData() : nullptr;
    for (Element* e : engine::FindObjectsOfType<Element>()) {
        const glm::vec3 at = e->transform().position();
        const float distance = path->path.GetClosestDistance(at);
        const auto slot = static_cast<std::size_t>(e->elementIndex);
        const bool target = !slots || slot >= slots->size() || !(*slots)[slot] || (*slots)[slot]->isTarget;
        _pickupRefs.emplace_back(e);
        _pickups.push_back(
            {distance, glm::dot(at - PathManager::GetPositionOnPath(distance), FlatRight(distance)), target});
    }
    // The road is surveyed once: lane by lane, a metre at a time, which lanes have ground.
    const std::uint32_t mask = engine::Physics::LayerBit(CharacterFactory::kGroundLayer);
    const int samples = static_cast<int>(path->path.length() / kSurveyStep) + 1;
    _ground.assign(static_cast<std::size_t>(samples), 0u);
    for (int i = 0; i < samples; ++i) {
        const float d = static_cast<float>(i) * kSurveyStep;
        const glm::vec3 centre = PathManager::GetPositionOnPath(d);
        const glm::vec3 right = FlatRight(d);
        for (int lane = 0; lane < kLanes; ++lane) {
            const float offset = -kWidestOffset + static_cast<float>(lane) * kLaneStep;
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(centre + right * offset + glm::vec3(0.f, 3.f, 0.f),
                                         glm::vec3(0.f, -1.f, 0.f), 8.f, mask, hit))
                _ground[static_cast<std::size_t>(i)] |= 1u << lane;
        }
    }
}

bool BotPlayer::HasGround(float distance, float offset) const {
    if (_ground.empty()) return true;
    const int i = static_cast<int>(std::lround(distance / kSurveyStep));
    // Past the surveyed path (the walk to the fight) the road is taken as going on.
    if (i < 0 || i >= static_cast<int>(_ground.size())) return true;
    return (_ground[static_cast<std::size_t>(i)] >> LaneOf(offset)) & 1u;
}

float BotPlayer::HeroOffset(const Character& hero, float distance) const {
    return glm::dot(hero.transform().position() - PathManager::GetPositionOnPath(distance),
                    FlatRight(distance));
}

void BotPlayer::Steer(Character& hero) {
    CharMovement* movement = hero.Movement();
    if (!movement || !movement->IsMoving() || movement->IsMovingToPoint()) {
        Release();
        return;
    }
    const bool good = _kind == BotKind::Good;
    const float distance = movement->DistanceTraveled();
    const float offset = HeroOffset(hero, distance);
    if (_framesInStage % (good ? kGoodPlanFrames : kPoorPlanFrames) == 1) {
        _lying.clear();
        for (std::size_t i = 0; i < _pickupRefs.size(); ++i) {
            const Element* e = _pickupRefs[i].get();
            if (e && e->gameObject().activeInHierarchy()) _lying.push_back(_pickups[i]);
        }
        Plan plan;
        if (!good) {
            plan.lookahead = 8.f;
            plan.groundChecks = {2.f, 4.f};
        }
        _goal = ChooseOffset(
            distance, offset, hero.CurrentState() == ECharState::Fly, _lying,
            [this](float d, float o) { return HasGround(d, o); }, plan);
    }

    const int next = engine::Time::frameCount() + 1;
    const float width = static_cast<float>(engine::Screen::width());
    const float y = 0.5f * static_cast<float>(engine::Screen::height());
    if (!_fingerDown) {
        _fingerX = 0.5f;
        _touches.Pointer(next, engine::PointerEvent::Type::Down, {_fingerX * width, y});
        _fingerDown = true;
        return;
    }
    // The finger slides a little each frame towards the goal, as a thumb does; near the screen's
    // edge it lifts and comes down again in the middle.
    const float gain = good ? 0.02f : 0.01f;
    const float x = _fingerX + std::clamp((_goal - offset) * gain, -gain, gain);
    if (x < 0.1f || x > 0.9f) {
        Release();
        return;
    }
    _fingerX = x;
    _touches.Pointer(next, engine::PointerEvent::Type::Move, {_fingerX * width, y});
}

void BotPlayer::Fight() {
    if (_kind == BotKind::Idle) return;
    if (_framesSinceTap >= (_kind == BotKind::Good ? kGoodStrikeFrames : kPoorStrikeFrames)) TapCentre();
}

void BotPlayer::TapCentre() {
    Release();
    const glm::vec2 centre(0.5f * static_cast<float>(engine::Screen::width()),
                           0.5f * static_cast<float>(engine::Screen::height()));
    _touches.Tap(engine::Time::frameCount() + 1, centre);
    _framesSinceTap = 0;
}

void BotPlayer::Release() {
    if (!_fingerDown) return;
    const float width = static_cast<float>(engine::Screen::width());
    _touches.Pointer(engine::Time::frameCount() + 1, engine::PointerEvent::Type::Up,
                     {_fingerX * width, 0.5f * static_cast<float>(engine::Screen::height())});
    _fingerDown = false;
}
