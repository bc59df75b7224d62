#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/ESkin.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/Rig.h"
#include "platform/core/Prefab.h"

class CharSetup;
class EnemySetup;

// A fighter's design data as one character file holds it: the setup, and the settings of the
// character and of its body.
struct CharacterAsset {
    std::shared_ptr<CharSetup> setup;
    float deathDamageVelocity = 1.f;
    float deathUpVelocity = 2.f;
    bool hasRevive = true;
    bool isUseRagdoll = true;
    bool isUseRagdollOnStart = false;
    int tintFramesForMediate = 7;
    // The look the fighter is built in, until its driver dresses it (the hero in the player's
    // skin, the boss in its roster entry's).
    ESkin skin = ESkin::Hero;
};

// Builds the fighters from content: the hero, the boss and the enemies that stand on the path.
// Each is the humanoid rig under an animated body with ragdoll bones (kinematic until the
// ragdoll is switched on); the hero and the boss also run the path and fight.
//
//   Hero / Boss     Character, CharMovement (+ the hero: tag "Player", a kinematic body and a
//                   trigger capsule that pickups see)
//     Pawn          Animator ("Character" controller), AnimNotify, Pawn
//       Root        the rig's bones; the main ones carry Rigidbody, collider, CharacterJoint
//
// A driver (the player's or the enemy's controller) initiates the character once it is placed.
class CharacterFactory {
public:
    // Road pieces sit on this layer: it is all that ground rays see.
    static constexpr int kGroundLayer = 8;
    // Fighters and their ragdoll bones, which must never count as ground.
    static constexpr int kCharacterLayer = 9;

    static constexpr const char* kHeroFile = "assets/characters/hero.json";
    static constexpr const char* kBossFile = "assets/characters/boss.json";
    static constexpr const char* kPathEnemyFile = "assets/characters/path_enemy.json";
    static constexpr const char* kControllerName = "Character";

    // Reads content/anim and the three character files under `contentDir`. Every failure is
    // listed, each naming its file and field; true when there was none.
    bool Load(const std::filesystem::path& contentDir, std::vector<std::string>& errors);
    static bool Validate(const std::filesystem::path& contentDir, std::vector<std::string>& errors);

    // `player` picks the hero's setup kind, else the boss's. The error names the file and field.
    static bool LoadCharacterAsset(const std::filesystem::path& file, bool player, CharacterAsset& out,
                                   std::string& error);
    static bool LoadEnemySetup(const std::filesystem::path& file, EnemySetup& out, std::string& error);

    engine::Prefab HeroPrefab() const;
    engine::Prefab BossPrefab() const;
    engine::Prefab PathEnemyPrefab() const;

    const CharacterAsset& hero() const { return _hero; }
    const CharacterAsset& boss() const { return _boss; }
    const std::shared_ptr<const EnemySetup>& pathEnemy() const { return _pathEnemy; }
    const engine::Rig& rig() const { return *_rig; }
    const std::shared_ptr<const engine::AnimatorController>& controller() const { return _controller; }

private:
    std::shared_ptr<const engine::Rig> _rig = std::make_shared<engine::Rig>();
    std::shared_ptr<const engine::AnimatorController> _controller;
    CharacterAsset _hero;
    CharacterAsset _boss;
    std::shared_ptr<const EnemySetup> _pathEnemy;
};
