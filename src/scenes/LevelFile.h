#pragma once
#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ActivityFocus.h"
#include "platform/path/BezierPath.h"
#include "sequence/GenerationInfo.h"

// Where a level object stands, in path terms: `distance` along the path, `offset` to the right of
// the centre line (flattened to the ground plane), `height` straight up.
struct LevelPlacement {
    float distance = 0.f;
    float offset = 0.f;
    float height = 0.f;
};

// A straight strip bent along the path; it is both what is seen and the ground rays hit.
struct LevelRoadPiece {
    std::string prefab;
    float distance = 0.f;  // where the piece begins
    float length = 0.f;    // path distance it covers
    float width = 0.f;
    float offset = 0.f;        // of its centre line, to the right
    float heightOffset = 0.f;  // of its top surface above the path, at its start
    float rise = 0.f;          // how much the top climbs over the piece (a ramp)
};

// The level's start (isDefaultSpawn) or a checkpoint; the hero is placed again at the last one lit.
struct LevelSpawnPoint {
    std::string prefab;
    int order = 0;
    bool isDefaultSpawn = false;
    LevelPlacement at;
};

// A stretch of the path that slows the hero while it is inside.
struct LevelZone {
    std::string prefab;
    LevelPlacement at;  // the zone's start; it runs `length` along the path
    float length = 0.f;
    float width = 0.f;
    float reduceBaseSpeed = 0.f;
    float reduceAdrenalinBySecond = 0.f;
    bool isMakeCharacterHit = false;
};

// Where a pickup of one of the level's element slots stands; several markers may share a slot.
struct LevelElementMarker {
    int spawnerIndex = 0;
    LevelPlacement at;
};

// Something the hero runs through once: a slowdown that fades out over `resetTime`.
struct LevelObstacle {
    std::string prefab;
    LevelPlacement at;
    float reduceBaseSpeed = 0.f;
    float resetTime = 0.f;
    float reduceAdrenalin = 0.f;
    bool isMakeCharacterHit = false;
};

// A money or adrenaline lifter; the prefab says which.
struct LevelPickup {
    std::string prefab;
    LevelPlacement at;
    int amountReceived = 0;
    bool isMakeCharacterHit = false;
};

// A place where one of `prefabs`, picked at random, stands on the path to be knocked away.
struct LevelEnemySpawn {
    std::vector<std::string> prefabs;
    LevelPlacement at;
    glm::vec3 rotationOffset{0.f};  // Euler degrees on top of facing along the path
};

// Where the fight is watched from: a point along the path, turned along it, then by pitch and yaw.
struct LevelCameraPoint {
    LevelPlacement at;
    float pitch = 0.f;
    float yaw = 0.f;
};

struct LevelFinish {
    std::string prefab;
    float distance = 0.f;
    float enemyOffset = 0.f;  // how far before the boss the hero stops to fight
    LevelCameraPoint camera;
};

// The rig that follows the hero: leash box, smoothing, and where the camera hangs on it.
struct LevelCameraRig {
    float smoothTime = 0.3f;
    glm::vec2 xMinMaxOffset{0.f};
    glm::vec2 yMinMaxOffset{0.f};
    glm::vec2 zMinMaxOffset{0.f};
    glm::vec3 cameraOffset{0.f};  // applied when the elements HUD is off
    glm::vec3 viewPosition{0.f};  // the camera, relative to the rig
    float viewPitch = 0.f;
    float fieldOfView = 60.f;
};

// The light and grade of the level (the Atmosphere), and the colours of its sky and sun.
struct LevelAtmosphere {
    glm::vec4 indirectLightColor{1.f};
    float indirectLightIntensity = 1.f;
    float exposure = 1.f;
    float brightness = 0.f;
    float contrast = 0.f;
    std::optional<glm::vec4> skyColor;  // the camera's background; the camera's own when left out
    std::optional<glm::vec4> sunColor;  // the sun's; the light's own when left out
};

// One level of detail of a scenery object: shown from `distance` on (fading in over
// `fadeDistance` before it), until the next level's distance.
struct LevelSceneryLod {
    float distance = 0.f;
    float fadeDistance = 0.f;
};

// Trees, rocks or onlookers beside the road, drawn detailed near the camera and simple far off.
// `lods` holds the near and far levels and, when given, a third from which nothing is drawn.
struct LevelScenery {
    std::string prefab;
    LevelPlacement at;
    float yaw = 0.f;  // degrees about up, on top of facing along the path
    float scale = 1.f;
    std::vector<LevelSceneryLod> lods;
};

// One level as content/levels/<scene>.json describes it. The loader refuses a file with anything
// missing, misspelt, out of range or naming a prefab or asset that does not exist, and says which
// file and which field ("pickups[3].distance: missing"); it never throws.
class LevelFile {
public:
    std::string sceneName;  // the file's name without .json
    engine::BezierPath path;
    std::string heroCharacter;  // content/assets/characters/<name>.json
    std::string bossCharacter;
    std::vector<LevelRoadPiece> road;
    std::vector<LevelSpawnPoint> spawnPoints;
    std::vector<LevelZone> zones;
    std::vector<LevelObstacle> obstacles;
    std::vector<LevelPickup> pickups;
    std::vector<LevelElementMarker> elements;
    std::vector<LevelEnemySpawn> enemies;
    LevelFinish finish;
    LevelCameraRig camera;
    std::optional<LevelAtmosphere> atmosphere;  // left out: the scene keeps the light it finds
    std::vector<LevelScenery> scenery;
    // Metres from the hero beyond which physics rests (optional).
    float sleepRadius = engine::ActivityFocus::kDefaultSleepRadius;
    // What the level sequence reads of the level: the path's playable width, the screen art's
    // look (1 is the dark one), and one entry per element spawner for the element generator.
    float levelWidth = 3.f;
    int skinIndex = 0;
    std::vector<GenerationInfo> generationInfos;
    static constexpr int kSkinIndexCount = 2;

    // The boss stands this far past the finish line.
    static constexpr float kBossDistanceAfterFinish = 10.f;
    float BossDistance() const { return finish.distance + kBossDistanceAfterFinish; }
    float FightDistance() const { return BossDistance() - finish.enemyOffset; }

    // Character asset names are looked up under `contentDir`; on failure `out` is left as it was.
    static bool Load(const std::filesystem::path& file, const std::filesystem::path& contentDir,
                     LevelFile& out, std::string& error);
    // The level's text as a file would hold it, held to the same limits; `file` only names the
    // source in messages.
    static bool FromText(std::string_view text, const std::string& file,
                         const std::filesystem::path& contentDir, LevelFile& out, std::string& error);
    // `file` only names the source in messages.
    static bool FromJson(const nlohmann::ordered_json& json, const std::string& file,
                         const std::filesystem::path& contentDir, LevelFile& out, std::string& error);

    static std::filesystem::path LevelsDir(const std::filesystem::path& contentDir);
    static std::filesystem::path CharacterAssetPath(const std::filesystem::path& contentDir,
                                                    const std::string& name);
    // What the game asks of a loaded level before it plays it, beyond the file itself; the error
    // names the field, and the file is put before it.
    using PlayableCheck = std::function<bool(const LevelFile& level, std::string& error)>;
    // Loads every content/levels/*.json and puts each through `playable` when given; true when
    // all pass. Each failure adds one line.
    static bool ValidateLevels(const std::filesystem::path& contentDir, std::vector<std::string>& errors,
                               const PlayableCheck& playable = {});
};
