/*
 * Turns a level's JSON into a LevelFile and refuses it at a broken rule, with a message that names
 * the field. Load starts from a file and FromText from a string; both hand the parsed JSON to
 * FromJson, which fills a fresh level through a LevelReader and moves it to the caller once
 * reading has succeeded. The reader's tables describe the records, and their checks look back at
 * the level being filled, so the path has to be in it before a distance can be judged. Markers are
 * compared with the generation slots at the very end, when both lists are there. ValidateLevels
 * runs Load over the whole levels folder and gathers the messages.
 */
#include "scenes/LevelFile.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <string_view>
#include <system_error>

#include "common/EElementNames.h"
#include "platform/content/AssetName.h"
#include "platform/content/BoundedJson.h"
#include "platform/content/FieldTable.h"
#include "platform/content/InputLimits.h"
#include "platform/content/JsonReader.h"
#include "platform/math/Mathf.h"
#include "scenes/CharacterFactory.h"
#include "scenes/Prefabs.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

using engine::JsonReader;
using engine::Key;
// Pointers to static members, so the checks can call them without an object. They build the text
// that tells where in the JSON a value stands, and they nest: Field(Item("elements", i),
// "spawnerIndex") leads to one field of one entry.
constexpr auto Field = &JsonReader::Field;
constexpr auto Item = &JsonReader::Item;

// Sizes and offsets from the path beyond this only push things out of every view, and far enough
// out they turn a float into infinity when added to a position.
constexpr double kReach = 1e4;
// The numbers are written out by hand, so this text has to change together with kReach.
const std::string kReachMessage = "must be within -10000..10000";
// Angles in degrees: two turns either way is already more than anyone writes.
constexpr double kTurns = 720;
// Written out by hand as well; keep it in step with kTurns.
const std::string kTurnsMessage = "must be within -720..720 degrees";

// Looks a name up by exact, case-sensitive comparison. "None" is answered before the table is
// searched. On an unknown name `out` keeps its old value and the caller writes the message.
bool ElementNamed(const std::string& name, EElement& out) {
    if (name == "None") {
        out = EElement::None;
        return true;
    }
    for (const auto& [element, text] : kElementNames)
        if (name == text) {
            out = element;
            return true;
        }
    return false;
}

// Joins the table's names for an error message. The separator depends on whether the list is still
// empty, so the first name gets none: "A", then "A, B".
std::string ElementNames() {
    std::string list;
    for (const auto& [element, name] : kElementNames) list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// One level file's reading: a table per record, the path length and the content folder the
// checks need, and the level being filled.
class LevelReader {
public:
    // Keeps references to all three arguments, so the JSON reader, the folder path and the level
    // must outlive this object.
    LevelReader(JsonReader& r, const fs::path& contentDir, LevelFile& level)
        : r(r), _contentDir(contentDir), _level(level) {}

    // The marker check runs after the whole table has succeeded, because it compares two lists of
    // the level, and the slots are the last entry of the root table.
    bool Read(const Json& root) { return _root.Read(r, root, "", _level) && MarkersHaveSlots(); }

private:
    template <class R>
    using Fields = engine::FieldTable<R>;

    // Taken from the level being filled, so it means something only after "path" has been read.
    // OnPath, Span and FinishDistance all rest on it.
    float Length() const { return _level.path.length(); }

    // A marker past the level's slots would stand for nothing the generator deals.
    bool MarkersHaveSlots() {
        // With three slots the markers may use 0, 1 and 2, and 3 is refused. With no
        // generationInfos the first marker already fails, while a level with neither markers nor
        // slots passes.
        const std::size_t slots = _level.generationInfos.size();
        for (std::size_t i = 0; i < _level.elements.size(); ++i) {
            const int index = _level.elements[i].spawnerIndex;
            // The element table has already refused negative indices, so the cast to an unsigned
            // type keeps the value as written.
            if (static_cast<std::size_t>(index) < slots) continue;
            return r.Fail(Field(Item("elements", i), "spawnerIndex"),
                          std::to_string(index) +
                              " names a slot the level does not have (generationInfos holds " +
                              std::to_string(slots) + ")");
        }
        return true;
    }

    // Both ends belong to the path: 0 and the full length pass.
    bool OnPath(float distance, const std::string& at) {
        if (distance < 0.f || distance > Length())
            return r.Fail(at, engine::Mathf::FormatFloat(distance) + " is off the path (0.." +
                                  engine::Mathf::FormatFloat(Length()) + ")");
        return true;
    }
    // A length along the path from `distance`: more than nothing, and short of the path's end.
    bool Span(float distance, float length, const std::string& at) {
        // The end test below leaves room for float rounding, about a millionth of the path's
        // length: on a path of 1000 a piece may end near 1000.001. Without it a last piece meant
        // to end exactly at the path's end could be refused because its sum came out a hair too
        // long.
        if (length <= 0.f) return r.Fail(at, "must be more than 0");
        // Past the end the path wraps to its start; a piece bent across that seam is a mistake.
        if (distance + length > Length() * (1.f + 1e-6f))
            return r.Fail(at, "the piece ends at " + engine::Mathf::FormatFloat(distance + length) +
                                  ", past the end of the path (" + engine::Mathf::FormatFloat(Length()) +
                                  ")");
        return true;
    }
    // A template because the check's signature names the record type of the table it is used in.
    // The record itself is ignored; the distance is enough.
    template <class R>
    std::function<bool(JsonReader&, const std::string&, const float&, const R&)> OnPathCheck() {
        return [this](JsonReader&, const std::string& at, float d, const auto&) { return OnPath(d, at); };
    }

    bool PrefabName(const std::string& name, const std::string& at, LevelPrefabKind kind) {
        if (!Prefabs::IsKnown(kind, name))
            return r.Fail(at, "unknown prefab '" + name + "' (one of: " + Prefabs::NameList(kind) + ")");
        return true;
    }
    using TextReader = std::function<bool(JsonReader&, const Json&, const std::string&, std::string&)>;
    // The text is read first, and the name is looked up only if that worked, so a value of the
    // wrong type gets the reader's own message. `kind` is captured by value because the lambda
    // runs long after this call has returned.
    TextReader PrefabOf(LevelPrefabKind kind) {
        return [this, kind](JsonReader&, const Json& v, const std::string& at, std::string& out) {
            return r.Text(v, at, out) && PrefabName(out, at, kind);
        };
    }

    // Lets the hero and boss objects go through a field table like the other records. The level
    // itself stores just the name, as ReadFighter copies it out.
    struct Fighter {
        std::string character;
    };
    // Reads one fighter in four steps, each relying on the one before: the object, the form of the
    // name, the presence of the asset file, and the contents of that file. `name` is written
    // before the last three, so after a failure it may hold a refused name; FromJson then drops
    // the whole level.
    bool ReadFighter(const Json& v, const std::string& at, bool isHero, std::string& name) {
        Fighter fighter;
        if (!_fighter.Read(r, v, at, fighter)) return false;
        name = fighter.character;
        const std::string characterAt = Field(at, "character");
        // This has to come before the name is made part of a file path below. An empty string from
        // Problem means there is nothing to object to.
        if (const std::string problem = engine::AssetName::Problem(name); !problem.empty())
            return r.Fail(characterAt, problem);
        // With an error code the file test does not throw; a path that cannot be examined counts
        // as a missing asset.
        std::error_code ec;
        const fs::path file = LevelFile::CharacterAssetPath(_contentDir, name);
        if (!fs::is_regular_file(file, ec))
            return r.Fail(characterAt, "no character asset '" + name + "' (" + file.string() + ")");
        // Loaded only to prove that it can be; the asset is dropped when the function returns. So
        // a level is refused when its character is broken, not just when the level's own fields
        // are, and the loader's message is reported at the "character" field.
        CharacterAsset asset;
        std::string error;
        if (!CharacterFactory::LoadCharacterAsset(file, isHero, asset, error))
            return r.Fail(characterAt, error);
        return true;
    }
    TextReader FighterOf(bool isHero) {
        return [this, isHero](JsonReader&, const Json& v, const std::string& at, std::string& out) {
            return ReadFighter(v, at, isHero, out);
        };
    }

    // A list of records, each read through its table and then looked over by `check`.
    template <class T, class Check>
    bool ReadList(const Json& v, const std::string& at, const Fields<T>& table, std::vector<T>& out,
                  Check check) {
        if (!r.Array(v, at)) return false;
        // Entries collect here and reach `out` after the last one has passed, so a failure halfway
        // leaves `out` as it was.
        std::vector<T> items;
        for (std::size_t i = 0; i < v.size(); ++i) {
            // A new record for each entry, so an optional field that is left out keeps the
            // record's own default and not the previous entry's value.
            T item{};
            const std::string itemAt = Item(at, i);
            // `items` still holds only the earlier entries when `check` runs: for entry 2 it sees
            // 0 and 1. ReadSceneryLods relies on this to compare a level with the one before it.
            if (!table.Read(r, v[i], itemAt, item) || !check(item, itemAt, items)) return false;
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    }
    // For lists whose entries need no check beyond their table; an empty list is accepted. The
    // table is captured by reference, so it has to live as long as the returned function, which
    // holds for the tables that are members of this reader.
    template <class T>
    std::function<bool(JsonReader&, const Json&, const std::string&, std::vector<T>&)> ListOf(
        const Fields<T>& table) {
        return [this, &table](JsonReader&, const Json& v, const std::string& at, std::vector<T>& out) {
            return ReadList(v, at, table, out,
                            [](const T&, const std::string&, const std::vector<T>&) { return true; });
        };
    }

    bool ReadRoad(const Json& v, const std::string& at, std::vector<LevelRoadPiece>& out) {
        // The is_array test comes first because a JSON null also counts as empty. Such a value
        // goes on to ReadList, whose array check refuses it.
        if (v.is_array() && v.empty()) return r.Fail(at, "a level needs at least one road piece");
        return ReadList(v, at, _roadPiece, out,
                        [this](const LevelRoadPiece& p, const std::string& pieceAt, const auto&) {
                            // A runner never stands lower than its path (ground below it reads as the
                            // path's own height), so a surface under the path would be ground nobody
                            // can reach.
                            if (p.heightOffset < 0.f)
                                return r.Fail(Field(pieceAt, "heightOffset"),
                                              "must not be negative: the path is the lowest ground");
                            // `rise` may be negative as long as the far end stays on or above the
                            // path: heightOffset 2 with rise -2 ends at 0 and passes, with rise -3
                            // it ends at -1 and is refused.
                            if (p.heightOffset + p.rise < 0.f)
                                return r.Fail(Field(pieceAt, "rise"),
                                              "takes the top below the path (heightOffset + rise is " +
                                                  engine::Mathf::FormatFloat(p.heightOffset + p.rise) + ")");
                            return true;
                        });
    }

    // Exactly one default point is required, and it must come first by `order`. The list's place
    // in the file matters only when two orders are equal.
    bool ReadSpawnPoints(const Json& v, const std::string& at, std::vector<LevelSpawnPoint>& out) {
        if (v.is_array() && v.empty()) return r.Fail(at, "a level needs its default spawn point");
        // Lives outside the per-entry check, which counts through a reference, so the total is
        // known once the list has been read.
        int defaults = 0;
        if (!ReadList(v, at, _spawnPoint, out,
                      [&](const LevelSpawnPoint& s, const std::string& pointAt, const auto&) {
                          // The count goes up for default points only, as && skips the increment
                          // for the others. The second default is reported at its own entry.
                          if (s.isDefaultSpawn && ++defaults > 1)
                              return r.Fail(Field(pointAt, "isDefaultSpawn"), "a second default spawn point");
                          return true;
                      }))
            return false;
        if (defaults == 0) return r.Fail(at, "no point is the default spawn (isDefaultSpawn)");
        // A fresh level starts at the first point in order, which must be the default one.
        auto first = std::min_element(
            out.begin(), out.end(),
            [](const LevelSpawnPoint& a, const LevelSpawnPoint& b) { return a.order < b.order; });
        // The list cannot be empty here, so `first` points at a real entry. On equal orders
        // min_element gives the earlier entry: if an ordinary point and the default both have
        // order 0, the level passes when the default is written first and is refused when it is
        // written second.
        if (!first->isDefaultSpawn)
            return r.Fail(
                Field(Item(at, static_cast<std::size_t>(first - out.begin())), "order"),
                "comes before the default spawn point; the default spawn must have the lowest order");
        return true;
    }

    bool ReadEnemyPrefabs(const Json& v, const std::string& at, std::vector<std::string>& out) {
        // The array test precedes the empty test, so `empty` speaks about a list. A name may
        // appear more than once, as nothing here compares the entries with each other.
        if (!r.Array(v, at)) return false;
        if (v.empty()) return r.Fail(at, "needs at least one enemy to choose from");
        std::vector<std::string> names;
        for (std::size_t k = 0; k < v.size(); ++k) {
            std::string name;
            if (!r.Text(v[k], Item(at, k), name) || !PrefabName(name, Item(at, k), LevelPrefabKind::Enemy))
                return false;
            names.push_back(std::move(name));
        }
        out = std::move(names);
        return true;
    }

    bool ReadSceneryLods(const Json& v, const std::string& at, std::vector<LevelSceneryLod>& out) {
        // Needed before the count below: size() of a JSON object would give its number of members,
        // and the message would then talk of levels that are not there.
        if (!r.Array(v, at)) return false;
        if (v.size() < 2 || v.size() > 3)
            return r.Fail(
                at, "expected 2 levels (near, far) or 3 (near, far, none), not " + std::to_string(v.size()));
        return ReadList(v, at, _sceneryLod, out,
                        [this](const LevelSceneryLod& lod, const std::string& lodAt,
                               const std::vector<LevelSceneryLod>& before) {
                            if (before.empty() && lod.distance != 0.f)
                                return r.Fail(Field(lodAt, "distance"),
                                              "must be 0: the near level is what shows up close");
                            // The near level has nothing before it to reach back into, so its
                            // fadeDistance is bound by the table's limit alone.
                            if (before.empty()) return true;
                            // Levels at 0, 30 and 80 with fades 10, 20 and 30 pass: the second
                            // fade starts at 10, not before 0, and the third at 50, not before 30.
                            // A fade of 60 on the third would start at 20 and is refused.
                            const float previous = before.back().distance;
                            if (lod.distance <= previous)
                                return r.Fail(Field(lodAt, "distance"),
                                              "must be more than the level before (" +
                                                  engine::Mathf::FormatFloat(previous) + ")");
                            // Two levels would then both show while a third still does.
                            if (lod.distance - lod.fadeDistance < previous)
                                return r.Fail(Field(lodAt, "fadeDistance"),
                                              "reaches back past the level before, which begins at " +
                                                  engine::Mathf::FormatFloat(previous));
                            return true;
                        });
    }

    bool MinMax(JsonReader&, const std::string& at, const glm::vec2& v, const LevelCameraRig&) {
        // x holds the minimum and y the maximum; equal values pass. Fail returns false, which
        // makes it the result when the order is wrong.
        return v.x <= v.y || r.Fail(at, "min is above max");
    }
    std::function<bool(JsonReader&, const std::string&, const glm::vec2&, const LevelCameraRig&)>
    MinMaxCheck() {
        return [this](JsonReader& j, const std::string& at, const glm::vec2& v, const LevelCameraRig& c) {
            return MinMax(j, at, v, c);
        };
    }

    bool FinishDistance(const std::string& at, float distance) {
        // The finish may lie no further along than the path's length less
        // kBossDistanceAfterFinish; exactly that far still passes. There is no rounding allowance
        // here as there is in Span.
        if (distance <= 0.f) return r.Fail(at, "must be more than 0");
        const float boss = distance + LevelFile::kBossDistanceAfterFinish;
        if (boss > Length())
            return r.Fail(
                at, "the boss stands " + engine::Mathf::FormatFloat(LevelFile::kBossDistanceAfterFinish) +
                        " past the finish, at " + engine::Mathf::FormatFloat(boss) +
                        ", beyond the end of the path (" + engine::Mathf::FormatFloat(Length()) + ")");
        return true;
    }

    // Members are initialised in the order they are declared, so the tables for small records
    // stand before those that embed or refer to them, and _root comes last. Many of the checks
    // capture `this`; a copy of the reader would carry checks that still work on the first one, so
    // build it in place and use it there.
    JsonReader& r;
    const fs::path& _contentDir;
    LevelFile& _level;

    // distance (required), offset and height (optional, 0).
    const Fields<LevelPlacement> _placement{
        Key("distance", &LevelPlacement::distance).Then(OnPathCheck<LevelPlacement>()),
        Key("offset", &LevelPlacement::offset).Optional().Within(-kReach, kReach, kReachMessage),
        Key("height", &LevelPlacement::height).Optional().Within(-kReach, kReach, kReachMessage),
    };
    const Fields<Fighter> _fighter{Key("character", &Fighter::character)};
    const Fields<LevelRoadPiece> _roadPiece{
        Key("prefab", &LevelRoadPiece::prefab).With(PrefabOf(LevelPrefabKind::Road)),
        Key("distance", &LevelRoadPiece::distance).Then(OnPathCheck<LevelRoadPiece>()),
        Key("length", &LevelRoadPiece::length)
            .Then([this](JsonReader&, const std::string& at, float length, const LevelRoadPiece& p) {
                // Measures from the piece's own start, so `distance` must already be filled in `p`
                // when this runs. Keep that key above "length".
                return Span(p.distance, length, at);
            }),
        Key("width", &LevelRoadPiece::width).Above(0, "must be more than 0").AtMost(kReach, kReachMessage),
        Key("offset", &LevelRoadPiece::offset).Optional().Within(-kReach, kReach, kReachMessage),
        Key("heightOffset", &LevelRoadPiece::heightOffset).Optional().Within(-kReach, kReach, kReachMessage),
        Key("rise", &LevelRoadPiece::rise).Optional().Within(-kReach, kReach, kReachMessage),
    };
    // The placement is embedded without a key of its own: its distance, offset and height stand
    // beside "prefab" and "order" in the same JSON object.
    const Fields<LevelSpawnPoint> _spawnPoint{
        Key("prefab", &LevelSpawnPoint::prefab).With(PrefabOf(LevelPrefabKind::SpawnPoint)),
        Key("order", &LevelSpawnPoint::order),
        Key("isDefaultSpawn", &LevelSpawnPoint::isDefaultSpawn),
        engine::Embed(&LevelSpawnPoint::at, _placement),
    };
    const Fields<LevelZone> _zone{
        Key("prefab", &LevelZone::prefab).With(PrefabOf(LevelPrefabKind::Zone)),
        engine::Embed(&LevelZone::at, _placement),
        Key("length", &LevelZone::length)
            .Then([this](JsonReader&, const std::string& at, float length, const LevelZone& z) {
                // The start comes from the embedded placement, which therefore has to be read
                // before "length".
                return Span(z.at.distance, length, at);
            }),
        Key("width", &LevelZone::width).Above(0, "must be more than 0").AtMost(kReach, kReachMessage),
        Key("reduceBaseSpeed", &LevelZone::reduceBaseSpeed),
        Key("reduceAdrenalinBySecond", &LevelZone::reduceAdrenalinBySecond).Optional(),
        Key("isMakeCharacterHit", &LevelZone::isMakeCharacterHit).Optional(),
    };
    const Fields<LevelObstacle> _obstacle{
        Key("prefab", &LevelObstacle::prefab).With(PrefabOf(LevelPrefabKind::Obstacle)),
        engine::Embed(&LevelObstacle::at, _placement),
        Key("reduceBaseSpeed", &LevelObstacle::reduceBaseSpeed),
        Key("resetTime", &LevelObstacle::resetTime).Above(0, "must be more than 0"),
        Key("reduceAdrenalin", &LevelObstacle::reduceAdrenalin).Optional(),
        Key("isMakeCharacterHit", &LevelObstacle::isMakeCharacterHit).Optional(),
    };
    const Fields<LevelPickup> _pickup{
        Key("prefab", &LevelPickup::prefab).With(PrefabOf(LevelPrefabKind::Pickup)),
        engine::Embed(&LevelPickup::at, _placement),
        Key("amountReceived", &LevelPickup::amountReceived).AtLeast(0, "must not be negative"),
        Key("isMakeCharacterHit", &LevelPickup::isMakeCharacterHit).Optional(),
    };
    // Only the lower bound of spawnerIndex can be set here. The upper one depends on the number of
    // generationInfos and is tested by MarkersHaveSlots.
    const Fields<LevelElementMarker> _elementMarker{
        Key("spawnerIndex", &LevelElementMarker::spawnerIndex).AtLeast(0, "must be 0 or more"),
        engine::Embed(&LevelElementMarker::at, _placement),
    };
    const Fields<LevelEnemySpawn> _enemy{
        Key("prefabs", &LevelEnemySpawn::prefabs)
            .With([this](JsonReader&, const Json& v, const std::string& at, std::vector<std::string>& out) {
                return ReadEnemyPrefabs(v, at, out);
            }),
        engine::Embed(&LevelEnemySpawn::at, _placement),
        Key("rotationOffset", &LevelEnemySpawn::rotationOffset)
            .Optional()
            .Within(-kTurns, kTurns, kTurnsMessage),
    };
    const Fields<LevelCameraPoint> _finishCamera{
        engine::Embed(&LevelCameraPoint::at, _placement),
        Key("pitch", &LevelCameraPoint::pitch).Within(-kTurns, kTurns, kTurnsMessage),
        Key("yaw", &LevelCameraPoint::yaw).Within(-kTurns, kTurns, kTurnsMessage),
    };
    const Fields<LevelFinish> _finish{
        Key("prefab", &LevelFinish::prefab).With(PrefabOf(LevelPrefabKind::Finish)),
        Key("distance", &LevelFinish::distance)
            .Then([this](JsonReader&, const std::string& at, float d, const LevelFinish&) {
                // Asks for more than a place on the path: the boss behind the finish must fit on
                // it too.
                return FinishDistance(at, d);
            }),
        Key("enemyOffset", &LevelFinish::enemyOffset)
            .Then([this](JsonReader&, const std::string& at, float offset, const LevelFinish&) {
                // The upper end is excluded because an offset as long as the boss's distance would
                // reach back to the finish line itself.
                if (offset >= 0.f && offset < LevelFile::kBossDistanceAfterFinish) return true;
                return r.Fail(at, "must be from 0 up to (not including) " +
                                      engine::Mathf::FormatFloat(LevelFile::kBossDistanceAfterFinish) +
                                      ", so that the hero fights past the finish line");
            }),
        Key("camera", &LevelFinish::camera).With(engine::Through(_finishCamera)),
    };
    // Both ends of the field of view are excluded: a perspective view scales by the tangent of
    // half this angle, which is 0 at 0 degrees and has no value at 180. The minimum and maximum
    // pairs are compared within themselves.
    const Fields<LevelCameraRig> _camera{
        Key("smoothTime", &LevelCameraRig::smoothTime).AtLeast(0, "must not be negative"),
        Key("xMinMaxOffset", &LevelCameraRig::xMinMaxOffset).Then(MinMaxCheck()),
        Key("yMinMaxOffset", &LevelCameraRig::yMinMaxOffset).Then(MinMaxCheck()),
        Key("zMinMaxOffset", &LevelCameraRig::zMinMaxOffset).Then(MinMaxCheck()),
        Key("cameraOffset", &LevelCameraRig::cameraOffset).Within(-kReach, kReach, kReachMessage),
        Key("viewPosition", &LevelCameraRig::viewPosition).Within(-kReach, kReach, kReachMessage),
        Key("viewPitch", &LevelCameraRig::viewPitch).Within(-kTurns, kTurns, kTurnsMessage),
        Key("fieldOfView", &LevelCameraRig::fieldOfView)
            .Above(0, "must be between 0 and 180 degrees")
            .Below(180, "must be between 0 and 180 degrees"),
    };
    // Sky and sun colours are held to 0..1, while indirectLightColor, brightness and contrast have
    // no range here.
    const Fields<LevelAtmosphere> _atmosphere{
        Key("indirectLightColor", &LevelAtmosphere::indirectLightColor),
        Key("indirectLightIntensity", &LevelAtmosphere::indirectLightIntensity)
            .AtLeast(0, "must not be negative"),
        // 0 keeps the exposure an earlier scene left; below that the picture turns into its negative.
        Key("exposure", &LevelAtmosphere::exposure).AtLeast(0, "must not be negative"),
        Key("brightness", &LevelAtmosphere::brightness),
        Key("contrast", &LevelAtmosphere::contrast),
        Key("skyColor", &LevelAtmosphere::skyColor).Within(0, 1, "must be from 0 to 1"),
        Key("sunColor", &LevelAtmosphere::sunColor).Within(0, 1, "must be from 0 to 1"),
    };
    // Judges one level by itself. How it fits with its neighbours, and that the first begins at 0,
    // is decided in ReadSceneryLods.
    const Fields<LevelSceneryLod> _sceneryLod{
        Key("distance", &LevelSceneryLod::distance).AtLeast(0, "must not be negative"),
        Key("fadeDistance", &LevelSceneryLod::fadeDistance).Optional().AtLeast(0, "must not be negative"),
    };
    const Fields<LevelScenery> _scenery{
        Key("prefab", &LevelScenery::prefab).With(PrefabOf(LevelPrefabKind::Scenery)),
        engine::Embed(&LevelScenery::at, _placement),
        Key("yaw", &LevelScenery::yaw).Optional().Within(-kTurns, kTurns, kTurnsMessage),
        Key("scale", &LevelScenery::scale).Optional().Above(0, "must be more than 0"),
        Key("lods", &LevelScenery::lods)
            .With([this](JsonReader&, const Json& v, const std::string& at,
                         std::vector<LevelSceneryLod>& out) { return ReadSceneryLods(v, at, out); }),
    };
    const Fields<GenerationInfo> _generationInfo{
        Key("isTarget", &GenerationInfo::isTarget),
        Key("forcedElement", &GenerationInfo::forcedElement)
            .Optional()
            .With([](JsonReader& r, const Json& v, const std::string& at, EElement& out) {
                // Read as text first and then translated. The refused name is quoted through
                // Excerpt because it comes straight from the file.
                std::string name;
                if (!r.Text(v, at, name)) return false;
                if (!ElementNamed(name, out))
                    return r.Fail(at, "unknown element '" + engine::InputLimits::Excerpt(name) +
                                          "' (None or one of: " + ElementNames() + ")");
                return true;
            }),
    };
    // The path leads the table because the records after it measure their distances against its
    // length; moving it down would have them checked against a path not yet read. Road and spawn
    // points go through their own readers, which refuse an empty list, while the lists read with
    // ListOf may be empty or left out. The skinIndex message names its two looks by hand, so it
    // must change together with kSkinIndexCount.
    const Fields<LevelFile> _root{
        Key("path", &LevelFile::path)
            .With([](JsonReader& r, const Json& v, const std::string& at, engine::BezierPath& out) {
                return engine::BezierPath::Read(r, v, at, out);
            }),
        Key("hero", &LevelFile::heroCharacter).With(FighterOf(true)),
        Key("boss", &LevelFile::bossCharacter).With(FighterOf(false)),
        Key("road", &LevelFile::road)
            .With([this](JsonReader&, const Json& v, const std::string& at,
                         std::vector<LevelRoadPiece>& out) { return ReadRoad(v, at, out); }),
        Key("spawnPoints", &LevelFile::spawnPoints)
            .With([this](JsonReader&, const Json& v, const std::string& at,
                         std::vector<LevelSpawnPoint>& out) { return ReadSpawnPoints(v, at, out); }),
        Key("zones", &LevelFile::zones).Optional().With(ListOf(_zone)),
        Key("obstacles", &LevelFile::obstacles).Optional().With(ListOf(_obstacle)),
        Key("pickups", &LevelFile::pickups).Optional().With(ListOf(_pickup)),
        Key("elements", &LevelFile::elements).Optional().With(ListOf(_elementMarker)),
        Key("enemies", &LevelFile::enemies).Optional().With(ListOf(_enemy)),
        Key("finish", &LevelFile::finish).With(engine::Through(_finish)),
        Key("camera", &LevelFile::camera).With(engine::Through(_camera)),
        Key("atmosphere", &LevelFile::atmosphere)
            .With([this](JsonReader&, const Json& v, const std::string& at,
                         std::optional<LevelAtmosphere>& out) {
                // Filled on the side, so the optional receives a value only when the whole record
                // has been read.
                LevelAtmosphere a;
                if (!_atmosphere.Read(r, v, at, a)) return false;
                out = a;
                return true;
            }),
        Key("scenery", &LevelFile::scenery).Optional().With(ListOf(_scenery)),
        Key("sleepRadius", &LevelFile::sleepRadius)
            .Optional()
            .Within(engine::ActivityFocus::kMinSleepRadius, engine::ActivityFocus::kMaxSleepRadius,
                    "must be from " + engine::Mathf::FormatFloat(engine::ActivityFocus::kMinSleepRadius) +
                        " to " + engine::Mathf::FormatFloat(engine::ActivityFocus::kMaxSleepRadius) +
                        " (metres)"),
        Key("levelWidth", &LevelFile::levelWidth)
            .Optional()
            .Above(0, "must be more than 0")
            .AtMost(kReach, kReachMessage),
        Key("skinIndex", &LevelFile::skinIndex)
            .Optional()
            .Within(0, LevelFile::kSkinIndexCount - 1, "must be 0 (the light look) or 1 (the dark look)"),
        Key("generationInfos", &LevelFile::generationInfos).Optional().With(ListOf(_generationInfo)),
    };
};

}  // namespace

fs::path LevelFile::LevelsDir(const fs::path& contentDir) { return contentDir / "levels"; }

fs::path LevelFile::CharacterAssetPath(const fs::path& contentDir, const std::string& name) {
    // The ending is joined to the name as text, so a dot within the name survives: "a.b" gives
    // "a.b.json" in the characters folder.
    return contentDir / "assets" / "characters" / (name + ".json");
}

// `file` is not opened here; it supplies the name for messages and for the scene. Exceptions pass
// through to the caller, and Load and FromText turn them into an error text.
bool LevelFile::FromJson(const Json& json, const std::string& file, const fs::path& contentDir,
                         LevelFile& out, std::string& error) {
    JsonReader r(file);
    LevelFile level;
    // The scene is named after the file without folder and ending: "levels/Forest.json" gives
    // "Forest".
    level.sceneName = fs::path(file).stem().string();
    // The reader works on the local `level` by reference, so it must not be used again after the
    // move below. Until that move `out` is untouched.
    LevelReader reader(r, contentDir, level);
    if (!reader.Read(json)) {
        error = r.error();
        return false;
    }
    out = std::move(level);
    return true;
}

bool LevelFile::Load(const fs::path& file, const fs::path& contentDir, LevelFile& out, std::string& error) {
    // The file is bounded, but what it asks to be built from it is not proven small: running out
    // of memory, or any other fault while reading, refuses the level instead of ending the game.
    try {
        // Serves for opening and parsing only; FromJson makes its own reader under the same file
        // name.
        JsonReader r(file.string());
        const auto json = r.Open(file);
        if (!json) {
            error = r.error();
            return false;
        }
        return FromJson(*json, file.string(), contentDir, out, error);
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler has to stand first or the general
        // one would take it. The short fixed message also avoids quoting what().
        error = file.string() + ": not enough memory to read it";
    } catch (const std::exception& e) {
        error = file.string() + ": cannot be read: " + engine::InputLimits::Excerpt(e.what(), 160);
    }
    // Reached only after one of the handlers, as each path through the try block returns by
    // itself.
    return false;
}

// Same result as Load for text already in memory; `file` merely names it. The character assets the
// level mentions are still read from contentDir on disk.
bool LevelFile::FromText(std::string_view text, const std::string& file, const fs::path& contentDir,
                         LevelFile& out, std::string& error) {
    try {
        // ParseNamed is given `error` directly, so a parse failure needs no message of its own
        // here.
        const auto json = engine::BoundedJson::ParseNamed(text, file, engine::InputLimits::Content(), error);
        if (!json) return false;
        return FromJson(*json, file, contentDir, out, error);
    } catch (const std::bad_alloc&) {
        error = file + ": not enough memory to read it";
    } catch (const std::exception& e) {
        error = file + ": cannot be read: " + engine::InputLimits::Excerpt(e.what(), 160);
    }
    return false;
}

bool LevelFile::ValidateLevels(const fs::path& contentDir, std::vector<std::string>& errors,
                               const PlayableCheck& playable) {
    const fs::path dir = LevelsDir(contentDir);
    std::error_code ec;
    // A folder that is missing and a folder without level files both count as failures, so a check
    // pointed at the wrong place does not pass for lack of anything to read.
    if (!fs::is_directory(dir, ec)) {
        errors.push_back(dir.string() + ": the levels folder is missing");
        return false;
    }
    std::vector<fs::path> files;
    // Looks at this folder only, not at those inside it, and the ending must be ".json" in lower
    // case. Opening and stepping report through `ec` instead of throwing; a failure ends the loop
    // and is picked up just below.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    if (ec) {
        errors.push_back(dir.string() + ": " + ec.message());
        return false;
    }
    // A directory is listed in no particular order; sorting makes the messages come out in the
    // same order on each run.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        errors.push_back(dir.string() + ": no level files (*.json)");
        return false;
    }
    // A bad level does not stop the run, so one pass reports a message for each level that fails.
    bool ok = true;
    for (const fs::path& f : files) {
        // A fresh level and message for each file, so nothing carries over from the one before.
        // `playable` may be empty, which skips that test; otherwise it sees only levels that
        // loaded. Its message gets the file name put in front here, while the one from Load is
        // passed on as it is.
        LevelFile level;
        std::string error;
        if (!Load(f, contentDir, level, error)) {
            errors.push_back(error);
            ok = false;
        } else if (playable && !playable(level, error)) {
            errors.push_back(f.string() + ": " + error);
            ok = false;
        }
    }
    return ok;
}
