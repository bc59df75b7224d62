#include "scenes/LevelFile.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <system_error>

#include "platform/math/Mathf.h"
#include "platform/store/JsonReader.h"
#include "platform/store/JsonUtil.h"
#include "scenes/CharacterFactory.h"
#include "scenes/Prefabs.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

using engine::JsonReader;
constexpr auto Field = &JsonReader::Field;
constexpr auto Item = &JsonReader::Item;
constexpr auto kRequired = JsonReader::Required;
constexpr auto kOptional = JsonReader::Optional;

// Asset names become file names, so they may not reach outside their folder.
bool IsSafeName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

class LevelReader {
public:
    LevelReader(JsonReader& r, const fs::path& contentDir, LevelFile& level)
        : r(r), _contentDir(contentDir), _level(level) {}

    bool Read(const Json& root) {
        if (!r.Object(root, "",
                      {"path", "hero", "boss", "road", "spawnPoints", "zones", "obstacles", "pickups",
                       "enemies", "finish", "camera", "atmosphere", "scenery", "sleepRadius"}))
            return false;
        return ReadPath(root) && ReadFighter(root, "hero", true, _level.heroCharacter) &&
               ReadFighter(root, "boss", false, _level.bossCharacter) && ReadRoad(root) &&
               ReadSpawnPoints(root) && ReadZones(root) && ReadObstacles(root) && ReadPickups(root) &&
               ReadEnemies(root) && ReadFinish(root) && ReadCamera(root) && ReadAtmosphere(root) &&
               ReadScenery(root) && ReadSleepRadius(root);
    }

private:
    float Length() const { return _level.path.length(); }

    bool ReadPath(const Json& root) {
        const Json* j = r.Get(root, "", "path", kRequired);
        if (!j || !r.Object(*j, "path", {"closed", "smoothness", "spacing", "up", "points", "handles"}))
            return false;
        std::string error;
        if (!engine::BezierPath::FromJson(*j, _level.path, error)) return r.Fail("", "path." + error);
        return true;
    }

    bool ReadFighter(const Json& root, const char* key, bool isHero, std::string& name) {
        const Json* j = r.Get(root, "", key, kRequired);
        if (!j || !r.Object(*j, key, {"character"}) || !r.Text(*j, key, "character", name)) return false;
        const std::string at = Field(key, "character");
        if (!IsSafeName(name))
            return r.Fail(at, "'" + name + "' is not an asset name (letters, digits, '_' and '-' only)");
        std::error_code ec;
        const fs::path file = LevelFile::CharacterAssetPath(_contentDir, name);
        if (!fs::is_regular_file(file, ec))
            return r.Fail(at, "no character asset '" + name + "' (" + file.string() + ")");
        CharacterAsset asset;
        std::string error;
        if (!CharacterFactory::LoadCharacterAsset(file, isHero, asset, error)) return r.Fail(at, error);
        return true;
    }

    bool Prefab(const Json& j, const std::string& path, LevelPrefabKind kind, std::string& out) {
        if (!r.Text(j, path, "prefab", out)) return false;
        return PrefabName(out, Field(path, "prefab"), kind);
    }
    bool PrefabName(const std::string& name, const std::string& at, LevelPrefabKind kind) {
        if (!Prefabs::IsKnown(kind, name))
            return r.Fail(at, "unknown prefab '" + name + "' (one of: " + Prefabs::NameList(kind) + ")");
        return true;
    }

    bool OnPath(float distance, const std::string& at) {
        if (distance < 0.f || distance > Length())
            return r.Fail(at, engine::Mathf::FormatFloat(distance) + " is off the path (0.." +
                                  engine::Mathf::FormatFloat(Length()) + ")");
        return true;
    }
    bool Span(float distance, float length, const std::string& path) {
        if (!OnPath(distance, Field(path, "distance"))) return false;
        if (length <= 0.f) return r.Fail(Field(path, "length"), "must be more than 0");
        // Past the end the path wraps to its start; a piece bent across that seam is a mistake.
        if (distance + length > Length() * (1.f + 1e-6f))
            return r.Fail(Field(path, "length"),
                          "the piece ends at " + engine::Mathf::FormatFloat(distance + length) +
                              ", past the end of the path (" + engine::Mathf::FormatFloat(Length()) + ")");
        return true;
    }
    bool Positive(float v, const std::string& at) {
        if (v <= 0.f) return r.Fail(at, "must be more than 0");
        return true;
    }
    bool NotNegative(float v, const std::string& at) {
        if (v < 0.f) return r.Fail(at, "must not be negative");
        return true;
    }

    // distance (required), offset and height (optional, 0).
    bool Placement(const Json& j, const std::string& path, LevelPlacement& at) {
        return r.Number(j, path, "distance", at.distance) && OnPath(at.distance, Field(path, "distance")) &&
               r.Number(j, path, "offset", at.offset, kOptional) &&
               r.Number(j, path, "height", at.height, kOptional);
    }

    bool ReadRoad(const Json& root) {
        const Json* list = r.Array(root, "", "road", kRequired);
        if (!list) return false;
        if (list->empty()) return r.Fail("road", "a level needs at least one road piece");
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string at = Item("road", i);
            const Json& j = (*list)[i];
            LevelRoadPiece p;
            if (!r.Object(j, at,
                          {"prefab", "distance", "length", "width", "offset", "heightOffset", "rise"}) ||
                !Prefab(j, at, LevelPrefabKind::Road, p.prefab) || !r.Number(j, at, "distance", p.distance) ||
                !r.Number(j, at, "length", p.length) || !Span(p.distance, p.length, at) ||
                !r.Number(j, at, "width", p.width) || !Positive(p.width, Field(at, "width")) ||
                !r.Number(j, at, "offset", p.offset, kOptional) ||
                !r.Number(j, at, "heightOffset", p.heightOffset, kOptional) ||
                !r.Number(j, at, "rise", p.rise, kOptional))
                return false;
            // A runner never stands lower than its path (ground below it reads as the path's own
            // height), so a surface under the path would be ground nobody can reach.
            if (p.heightOffset < 0.f)
                return r.Fail(Field(at, "heightOffset"),
                              "must not be negative: the path is the lowest ground");
            if (p.heightOffset + p.rise < 0.f)
                return r.Fail(Field(at, "rise"), "takes the top below the path (heightOffset + rise is " +
                                                     engine::Mathf::FormatFloat(p.heightOffset + p.rise) +
                                                     ")");
            _level.road.push_back(std::move(p));
        }
        return true;
    }

    bool ReadSpawnPoints(const Json& root) {
        const Json* list = r.Array(root, "", "spawnPoints", kRequired);
        if (!list) return false;
        if (list->empty()) return r.Fail("spawnPoints", "a level needs its default spawn point");
        int defaults = 0;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string at = Item("spawnPoints", i);
            const Json& j = (*list)[i];
            LevelSpawnPoint s;
            if (!r.Object(j, at, {"prefab", "order", "isDefaultSpawn", "distance", "offset", "height"}) ||
                !Prefab(j, at, LevelPrefabKind::SpawnPoint, s.prefab) ||
                !r.Integer(j, at, "order", s.order) || !r.Bool(j, at, "isDefaultSpawn", s.isDefaultSpawn) ||
                !Placement(j, at, s.at))
                return false;
            if (s.isDefaultSpawn && ++defaults > 1)
                return r.Fail(Field(at, "isDefaultSpawn"), "a second default spawn point");
            _level.spawnPoints.push_back(std::move(s));
        }
        if (defaults == 0) return r.Fail("spawnPoints", "no point is the default spawn (isDefaultSpawn)");
        // A fresh level starts at the first point in order, which must be the default one.
        auto first = std::min_element(
            _level.spawnPoints.begin(), _level.spawnPoints.end(),
            [](const LevelSpawnPoint& a, const LevelSpawnPoint& b) { return a.order < b.order; });
        if (!first->isDefaultSpawn) {
            const auto index = static_cast<std::size_t>(first - _level.spawnPoints.begin());
            return r.Fail(
                Field(Item("spawnPoints", index), "order"),
                "comes before the default spawn point; the default spawn must have the lowest order");
        }
        return true;
    }

    bool ReadZones(const Json& root) {
        const Json* list = r.Array(root, "", "zones", kOptional);
        if (!list) return r.ok();
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string at = Item("zones", i);
            const Json& j = (*list)[i];
            LevelZone z;
            if (!r.Object(j, at,
                          {"prefab", "distance", "offset", "height", "length", "width", "reduceBaseSpeed",
                           "reduceAdrenalinBySecond", "isMakeCharacterHit"}) ||
                !Prefab(j, at, LevelPrefabKind::Zone, z.prefab) || !Placement(j, at, z.at) ||
                !r.Number(j, at, "length", z.length) || !Span(z.at.distance, z.length, at) ||
                !r.Number(j, at, "width", z.width) || !Positive(z.width, Field(at, "width")) ||
                !r.Number(j, at, "reduceBaseSpeed", z.reduceBaseSpeed) ||
                !r.Number(j, at, "reduceAdrenalinBySecond", z.reduceAdrenalinBySecond, kOptional) ||
                !r.Bool(j, at, "isMakeCharacterHit", z.isMakeCharacterHit, kOptional))
                return false;
            _level.zones.push_back(std::move(z));
        }
        return true;
    }

    bool ReadObstacles(const Json& root) {
        const Json* list = r.Array(root, "", "obstacles", kOptional);
        if (!list) return r.ok();
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string at = Item("obstacles", i);
            const Json& j = (*list)[i];
            LevelObstacle o;
            if (!r.Object(j, at,
                          {"prefab", "distance", "offset", "height", "reduceBaseSpeed", "resetTime",
                           "reduceAdrenalin", "isMakeCharacterHit"}) ||
                !Prefab(j, at, LevelPrefabKind::Obstacle, o.prefab) || !Placement(j, at, o.at) ||
                !r.Number(j, at, "reduceBaseSpeed", o.reduceBaseSpeed) ||
                !r.Number(j, at, "resetTime", o.resetTime) ||
                !Positive(o.resetTime, Field(at, "resetTime")) ||
                !r.Number(j, at, "reduceAdrenalin", o.reduceAdrenalin, kOptional) ||
                !r.Bool(j, at, "isMakeCharacterHit", o.isMakeCharacterHit, kOptional))
                return false;
            _level.obstacles.push_back(std::move(o));
        }
        return true;
    }

    bool ReadPickups(const Json& root) {
        const Json* list = r.Array(root, "", "pickups", kOptional);
        if (!list) return r.ok();
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string at = Item("pickups", i);
            const Json& j = (*list)[i];
            LevelPickup p;
            if (!r.Object(
                    j, at,
                    {"prefab", "distance", "offset", "height", "amountReceived", "isMakeCharacterHit"}) ||
                !Prefab(j, at, LevelPrefabKind::Pickup, p.prefab) || !Placement(j, at, p.at) ||
                !r.Integer(j, at, "amountReceived", p.amountReceived) ||
                !NotNegative(static_cast<float>(p.amountReceived), Field(at, "amountReceived")) ||
                !r.Bool(j, at, "isMakeCharacterHit", p.isMakeCharacterHit, kOptional))
                return false;
            _level.pickups.push_back(std::move(p));
        }
        return true;
    }

    bool ReadEnemies(const Json& root) {
        const Json* list = r.Array(root, "", "enemies", kOptional);
        if (!list) return r.ok();
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string at = Item("enemies", i);
            const Json& j = (*list)[i];
            LevelEnemySpawn e;
            if (!r.Object(j, at, {"prefabs", "distance", "offset", "height", "rotationOffset"})) return false;
            const Json* prefabs = r.Array(j, at, "prefabs", kRequired);
            if (!prefabs) return false;
            const std::string prefabsAt = Field(at, "prefabs");
            if (prefabs->empty()) return r.Fail(prefabsAt, "needs at least one enemy to choose from");
            for (std::size_t k = 0; k < prefabs->size(); ++k) {
                std::string name;
                if (!r.Text((*prefabs)[k], Item(prefabsAt, k), name) ||
                    !PrefabName(name, Item(prefabsAt, k), LevelPrefabKind::Enemy))
                    return false;
                e.prefabs.push_back(std::move(name));
            }
            if (!Placement(j, at, e.at)) return false;
            if (!r.Vec3(j, at, "rotationOffset", e.rotationOffset, kOptional)) return false;
            _level.enemies.push_back(std::move(e));
        }
        return true;
    }

    bool ReadFinish(const Json& root) {
        const Json* j = r.Get(root, "", "finish", kRequired);
        LevelFinish& f = _level.finish;
        if (!j || !r.Object(*j, "finish", {"prefab", "distance", "enemyOffset", "camera"}) ||
            !Prefab(*j, "finish", LevelPrefabKind::Finish, f.prefab) ||
            !r.Number(*j, "finish", "distance", f.distance) ||
            !r.Number(*j, "finish", "enemyOffset", f.enemyOffset))
            return false;
        if (f.distance <= 0.f) return r.Fail("finish.distance", "must be more than 0");
        if (_level.BossDistance() > Length())
            return r.Fail("finish.distance",
                          "the boss stands " +
                              engine::Mathf::FormatFloat(LevelFile::kBossDistanceAfterFinish) +
                              " past the finish, at " + engine::Mathf::FormatFloat(_level.BossDistance()) +
                              ", beyond the end of the path (" + engine::Mathf::FormatFloat(Length()) + ")");
        if (f.enemyOffset < 0.f || f.enemyOffset >= LevelFile::kBossDistanceAfterFinish)
            return r.Fail("finish.enemyOffset",
                          "must be from 0 up to (not including) " +
                              engine::Mathf::FormatFloat(LevelFile::kBossDistanceAfterFinish) +
                              ", so that the hero fights past the finish line");
        const Json* c = r.Get(*j, "finish", "camera", kRequired);
        return c && r.Object(*c, "finish.camera", {"distance", "offset", "height", "pitch", "yaw"}) &&
               Placement(*c, "finish.camera", f.camera.at) &&
               r.Number(*c, "finish.camera", "pitch", f.camera.pitch) &&
               r.Number(*c, "finish.camera", "yaw", f.camera.yaw);
    }

    bool ReadCamera(const Json& root) {
        const Json* j = r.Get(root, "", "camera", kRequired);
        LevelCameraRig& c = _level.camera;
        if (!j ||
            !r.Object(*j, "camera",
                      {"smoothTime", "xMinMaxOffset", "yMinMaxOffset", "zMinMaxOffset", "cameraOffset",
                       "viewPosition", "viewPitch", "fieldOfView"}) ||
            !r.Number(*j, "camera", "smoothTime", c.smoothTime) ||
            !NotNegative(c.smoothTime, "camera.smoothTime") ||
            !MinMax(*j, "xMinMaxOffset", c.xMinMaxOffset) || !MinMax(*j, "yMinMaxOffset", c.yMinMaxOffset) ||
            !MinMax(*j, "zMinMaxOffset", c.zMinMaxOffset) ||
            !r.Vec3(*j, "camera", "cameraOffset", c.cameraOffset) ||
            !r.Vec3(*j, "camera", "viewPosition", c.viewPosition) ||
            !r.Number(*j, "camera", "viewPitch", c.viewPitch) ||
            !r.Number(*j, "camera", "fieldOfView", c.fieldOfView))
            return false;
        if (c.fieldOfView <= 0.f || c.fieldOfView >= 180.f)
            return r.Fail("camera.fieldOfView", "must be between 0 and 180 degrees");
        return true;
    }
    bool MinMax(const Json& j, const char* key, glm::vec2& out) {
        if (!r.Vec2(j, "camera", key, out)) return false;
        if (out.x > out.y) return r.Fail(Field("camera", key), "min is above max");
        return true;
    }

    bool ReadSleepRadius(const Json& root) {
        using engine::ActivityFocus;
        float& radius = _level.sleepRadius;
        if (!r.Number(root, "", "sleepRadius", radius, kOptional)) return false;
        if (radius < ActivityFocus::kMinSleepRadius || radius > ActivityFocus::kMaxSleepRadius)
            return r.Fail("sleepRadius",
                          "must be from " + engine::Mathf::FormatFloat(ActivityFocus::kMinSleepRadius) +
                              " to " + engine::Mathf::FormatFloat(ActivityFocus::kMaxSleepRadius) +
                              " (metres)");
        return true;
    }

    bool ReadAtmosphere(const Json& root) {
        const Json* j = r.Get(root, "", "atmosphere", kOptional);
        if (!j) return true;
        LevelAtmosphere a;
        if (!r.Object(*j, "atmosphere",
                      {"indirectLightColor", "indirectLightIntensity", "exposure", "brightness", "contrast",
                       "skyColor", "sunColor"}) ||
            !r.Vec4(*j, "atmosphere", "indirectLightColor", a.indirectLightColor) ||
            !r.Number(*j, "atmosphere", "indirectLightIntensity", a.indirectLightIntensity) ||
            !NotNegative(a.indirectLightIntensity, "atmosphere.indirectLightIntensity") ||
            !r.Number(*j, "atmosphere", "exposure", a.exposure) ||
            !r.Number(*j, "atmosphere", "brightness", a.brightness) ||
            !r.Number(*j, "atmosphere", "contrast", a.contrast) ||
            !Colour(*j, "atmosphere", "skyColor", a.skyColor) ||
            !Colour(*j, "atmosphere", "sunColor", a.sunColor))
            return false;
        // 0 keeps the exposure an earlier scene left; below that the picture turns into its negative.
        if (a.exposure < 0.f) return r.Fail("atmosphere.exposure", "must not be negative");
        _level.atmosphere = a;
        return true;
    }
    // An optional colour: four numbers from 0 to 1.
    bool Colour(const Json& j, const std::string& path, std::string_view key, std::optional<glm::vec4>& out) {
        if (!JsonReader::Find(j, key)) return true;
        glm::vec4 c;
        if (!r.Vec4(j, path, key, c)) return false;
        for (int i = 0; i < 4; ++i)
            if (c[i] < 0.f || c[i] > 1.f)
                return r.Fail(Item(Field(path, key), static_cast<std::size_t>(i)), "must be from 0 to 1");
        out = c;
        return true;
    }

    bool ReadScenery(const Json& root) {
        const Json* list = r.Array(root, "", "scenery", kOptional);
        if (!list) return r.ok();
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string at = Item("scenery", i);
            const Json& j = (*list)[i];
            LevelScenery s;
            if (!r.Object(j, at, {"prefab", "distance", "offset", "height", "yaw", "scale", "lods"}) ||
                !Prefab(j, at, LevelPrefabKind::Scenery, s.prefab) || !Placement(j, at, s.at) ||
                !r.Number(j, at, "yaw", s.yaw, kOptional) || !r.Number(j, at, "scale", s.scale, kOptional) ||
                !Positive(s.scale, Field(at, "scale")) || !ReadSceneryLods(j, at, s.lods))
                return false;
            _level.scenery.push_back(std::move(s));
        }
        return true;
    }
    bool ReadSceneryLods(const Json& j, const std::string& path, std::vector<LevelSceneryLod>& lods) {
        const Json* list = r.Array(j, path, "lods", kRequired);
        if (!list) return false;
        const std::string at = Field(path, "lods");
        if (list->size() < 2 || list->size() > 3)
            return r.Fail(at, "expected 2 levels (near, far) or 3 (near, far, none), not " +
                                  std::to_string(list->size()));
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string lodAt = Item(at, i);
            const Json& l = (*list)[i];
            LevelSceneryLod lod;
            if (!r.Object(l, lodAt, {"distance", "fadeDistance"}) ||
                !r.Number(l, lodAt, "distance", lod.distance) ||
                !NotNegative(lod.distance, Field(lodAt, "distance")) ||
                !r.Number(l, lodAt, "fadeDistance", lod.fadeDistance, kOptional) ||
                !NotNegative(lod.fadeDistance, Field(lodAt, "fadeDistance")))
                return false;
            if (i == 0 && lod.distance != 0.f)
                return r.Fail(Field(lodAt, "distance"), "must be 0: the near level is what shows up close");
            if (i > 0) {
                const float previous = lods.back().distance;
                if (lod.distance <= previous)
                    return r.Fail(Field(lodAt, "distance"), "must be more than the level before (" +
                                                                engine::Mathf::FormatFloat(previous) + ")");
                // Two levels would then both show while a third still does.
                if (lod.distance - lod.fadeDistance < previous)
                    return r.Fail(Field(lodAt, "fadeDistance"),
                                  "reaches back past the level before, which begins at " +
                                      engine::Mathf::FormatFloat(previous));
            }
            lods.push_back(lod);
        }
        return true;
    }

    JsonReader& r;
    const fs::path& _contentDir;
    LevelFile& _level;
};

}  // namespace

fs::path LevelFile::LevelsDir(const fs::path& contentDir) { return contentDir / "levels"; }

fs::path LevelFile::CharacterAssetPath(const fs::path& contentDir, const std::string& name) {
    return contentDir / "assets" / "characters" / (name + ".json");
}

bool LevelFile::FromJson(const Json& json, const std::string& file, const fs::path& contentDir,
                         LevelFile& out, std::string& error) {
    JsonReader r(file);
    LevelFile level;
    level.sceneName = fs::path(file).stem().string();
    LevelReader reader(r, contentDir, level);
    if (!reader.Read(json)) {
        error = r.error();
        return false;
    }
    out = std::move(level);
    return true;
}

bool LevelFile::Load(const fs::path& file, const fs::path& contentDir, LevelFile& out, std::string& error) {
    auto json = engine::JsonUtil::ReadFile(file, error);
    if (!json) return false;
    return FromJson(*json, file.string(), contentDir, out, error);
}

bool LevelFile::ValidateLevels(const fs::path& contentDir, std::vector<std::string>& errors) {
    const fs::path dir = LevelsDir(contentDir);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        errors.push_back(dir.string() + ": the levels folder is missing");
        return false;
    }
    std::vector<fs::path> files;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    if (ec) {
        errors.push_back(dir.string() + ": " + ec.message());
        return false;
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        errors.push_back(dir.string() + ": no level files (*.json)");
        return false;
    }
    bool ok = true;
    for (const fs::path& f : files) {
        LevelFile level;
        std::string error;
        if (!Load(f, contentDir, level, error)) {
            errors.push_back(error);
            ok = false;
        }
    }
    return ok;
}
