#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Prefab.h"

namespace engine {
class Looks;
class Mesh;
}  // namespace engine
struct LevelEnemySpawn;
struct LevelFinish;
struct LevelObstacle;
struct LevelPickup;
struct LevelRoadPiece;
struct LevelScenery;
struct LevelSpawnPoint;
struct LevelZone;

// What a level object is, as far as the level file is concerned: the list it may stand in.
enum class LevelPrefabKind { Road, SpawnPoint, Zone, Obstacle, Pickup, Enemy, Finish, Scenery };

// The named factories of the objects a level file places (characters and skins have their own).
// Each factory takes the file's entry and builds the object at its place along the level path,
// with its fields set before it wakes; the path (PathManager) must exist first. A level file names
// prefabs; a name this table does not know is an error in the file.
//
//   Road, Ledge       PathMeshPlacer: a slab bent along the path, drawn and the ground collider
//   SpawnPoint        PlayerSpawn with its trigger and an outline; Checkpoint adds a gate that lights
//   SlowZone          ConstantCharModifier over a stretch of road
//   Barrier           OneOffCharModifier, a bar the hero runs through
//   MoneyLifter       MoneyLifter: a coin stack; AdrenalinLifter: a red orb
//   (enemies)         EnemySpawn with the enemy templates it picks from
//   FinishLine        the finish gate, its confetti, and where the boss and fight camera stand
//   Trees, Rocks,     scenery on a floating islet beside the road, in levels of detail
//   Crowd             (LodsController + Lods): detailed near, one merged mesh far off
class Prefabs {
public:
    // Road pieces, and nothing else, are on this layer: it is all the ground rays see.
    static const int kGroundLayer;
    // Triggers along the path (spawn points, pickups, zones): never ground.
    static constexpr int kTriggerLayer = 10;
    // The slab's depth below its top surface.
    static constexpr float kRoadThickness = 0.6f;

    static const std::vector<std::string_view>& Names(LevelPrefabKind kind);
    // The objects are drawn with looks, palette colours and particle presets of the content
    // (content/materials/looks.json, content/assets/vfx.json): each one they name and `looks`
    // lacks adds an error naming the file under `contentDir`.
    static bool CheckLooks(const engine::Looks& looks, const std::filesystem::path& contentDir,
                           std::vector<std::string>& errors);
    static bool IsKnown(LevelPrefabKind kind, std::string_view name);
    // "Road, Ledge": what an error message offers in place of a wrong name.
    static std::string NameList(LevelPrefabKind kind);

    static engine::Prefab Road(const LevelRoadPiece& piece);
    static engine::Prefab SpawnPoint(const LevelSpawnPoint& point);
    static engine::Prefab Zone(const LevelZone& zone);
    static engine::Prefab Obstacle(const LevelObstacle& obstacle);
    static engine::Prefab Pickup(const LevelPickup& pickup);
    static engine::Prefab EnemySpawn(const LevelEnemySpawn& spawn,
                                     std::vector<engine::Prefab> enemyTemplates);
    // The gate at the finish line with its PathObjectPlacer and confetti (ParticleSystems below it).
    // The finish gate's banner stands this high over the road, above where the running camera hangs.
    static constexpr float kFinishBannerHeight = 10.f;
    static engine::Prefab FinishLine(const LevelFinish& finish);
    // Every near copy of a look is the same mesh with the same material, so the renderer draws
    // them all at once; far copies share a mesh too but each fades a material of its own. A fade
    // distance on the far level makes the near copy fade as well, and then it takes a material of
    // its own and is drawn alone: keep that fade at 0 and fade the far level out into the third,
    // empty one.
    static engine::Prefab Scenery(const LevelScenery& scenery);

    // A straight slab along +z from 0 to `length`, its top at y = 0 climbing to `rise` at the far
    // end, cut every unit of length so that it bends smoothly.
    static std::shared_ptr<engine::Mesh> RoadSlab(float width, float length, float rise = 0.f,
                                                  float thickness = kRoadThickness);
};
