/*
 * Reads the level sequence from JSON into a LevelSequenceSetup, together with the level files its
 * scenes name. SequenceReader walks packs, locations and levels through nested field tables,
 * loading each named level and noting each location's picture on the way. Only after the whole
 * tree has been read does FromJson paint the pictures and copy each level's settings into the
 * setups that play it. Load and FromText differ in where the JSON comes from and both end in
 * FromJson, which hands over its results only on success. PlayOnly cuts a sequence down to a
 * single level file, and Register passes the loaded levels to the scene builder.
 */
#include "scenes/LevelSequenceFile.h"

#include <algorithm>
#include <array>
#include <glm/vec4.hpp>
#include <new>
#include <system_error>
#include <utility>

#include "platform/content/AssetName.h"
#include "platform/content/BoundedJson.h"
#include "platform/content/FieldTable.h"
#include "platform/content/InputLimits.h"
#include "platform/content/JsonReader.h"
#include "platform/render/IconAtlas.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;
using engine::IconGlyph;
using engine::JsonReader;
using engine::Key;

struct GlyphName {
    const char* name;
    IconGlyph glyph;
};
// The size must match the number of entries. A larger one would compile and leave null names at
// the end, which GlyphList and the comparison in ReadPicture would then read as strings.
constexpr std::array<GlyphName, 21> kGlyphs = {{
    {"Flame", IconGlyph::Flame}, {"Hexagon", IconGlyph::Hexagon},   {"Snowflake", IconGlyph::Snowflake},
    {"Bolt", IconGlyph::Bolt},   {"Ring", IconGlyph::Ring},         {"Sun", IconGlyph::Sun},
    {"Skull", IconGlyph::Skull}, {"Heart", IconGlyph::Heart},       {"Prohibited", IconGlyph::Prohibited},
    {"Drop", IconGlyph::Drop},   {"Bubbles", IconGlyph::Bubbles},   {"Gear", IconGlyph::Gear},
    {"Leaf", IconGlyph::Leaf},   {"Crescent", IconGlyph::Crescent}, {"Diamond", IconGlyph::Diamond},
    {"Star", IconGlyph::Star},   {"Fin", IconGlyph::Fin},           {"Dumbbell", IconGlyph::Dumbbell},
    {"Snout", IconGlyph::Snout}, {"Hand", IconGlyph::Hand},         {"Smile", IconGlyph::Smile},
}};

// Joins the names with a comma before each one but the first, for the error that tells an author
// which glyphs can be written.
std::string GlyphList() {
    std::string list;
    for (const GlyphName& g : kGlyphs) list += (list.empty() ? "" : ", ") + std::string(g.name);
    return list;
}

// A location's picture is drawn, not loaded: a badge in a colour with a white glyph.
struct Picture {
    std::string glyph;
    glm::vec4 color{1.f};
};

// Serves one file: call Read first, then PaintPictures on the sequence it filled. It keeps
// references to the JsonReader, the content directory and the levels, so all three must outlive
// it. The field tables' lambdas capture this, so a copied or moved reader would still call into
// the one it came from.
class SequenceReader {
public:
    SequenceReader(JsonReader& r, const fs::path& contentDir, LevelSequenceFile::Levels& levels)
        : r(r), _contentDir(contentDir), _levels(levels) {}

    bool Read(const Json& root, LevelSequenceSetup& out) { return _root.Read(r, root, "", out); }

private:
    template <class R>
    using Fields = engine::FieldTable<R>;

    // The scene's level file, read once however often the sequence names it.
    bool ReadScene(const Json& v, const std::string& at, SceneField& out) {
        std::string name;
        if (!r.Text(v, at, name)) return false;
        // The name is checked before it becomes part of a path below.
        if (const std::string problem = engine::AssetName::Problem(name); !problem.empty())
            return r.Fail(at, problem);
        if (!_levels.count(name)) {
            const fs::path file = LevelFile::LevelsDir(_contentDir) / (name + ".json");
            // With an error code the check does not throw; a path that cannot be examined counts
            // as no level file and is reported under the field that named it.
            std::error_code ec;
            if (!fs::is_regular_file(file, ec))
                return r.Fail(at, "no level file for scene '" + name + "' (" + file.string() + ")");
            LevelFile level;
            std::string error;
            if (!LevelFile::Load(file, _contentDir, level, error))
                return r.Fail(at, "the level does not load: " + error);
            // Stored only once the level has loaded, so an entry in the map is always a complete
            // level. FillFromLevels relies on finding it under this name.
            _levels.emplace(name, LevelSequenceFile::Level{file, std::move(level)});
        }
        out.sceneName = name;
        return true;
    }

    // Only checks and records the picture; the sprite stays null until PaintPictures runs, because
    // the atlas is sized by the number of different pictures, which is known only at the end of
    // the file.
    bool ReadPicture(const Json& v, const std::string& at, std::shared_ptr<engine::Sprite>& out) {
        Picture picture;
        if (!_picture.Read(r, v, at, picture)) return false;
        const GlyphName* glyph = nullptr;
        // The match is exact, including case: "Sun" is found, "sun" is refused.
        for (const GlyphName& g : kGlyphs)
            if (picture.glyph == g.name) glyph = &g;
        if (!glyph)
            return r.Fail(JsonReader::Field(at, "glyph"), "unknown glyph '" +
                                                              engine::InputLimits::Excerpt(picture.glyph) +
                                                              "' (one of: " + GlyphList() + ")");
        // Locations that look alike share one picture; all of them are painted into one atlas
        // once the file is read, so the current and the next picture draw together.
        const std::string key = picture.glyph + Json(std::array<float, 4>{picture.color.r, picture.color.g,
                                                                          picture.color.b, picture.color.a})
                                                    .dump();
        // The limit applies only to a picture not seen before. With 64 stored, a location that
        // repeats one of them still passes, and a 65th different one fails.
        if (!_pictures.count(key)) {
            if (_pictures.size() >= kMostPictures)
                return r.Fail(at, "more than " + std::to_string(kMostPictures) +
                                      " different location pictures (a glyph in a colour)");
            _pictures.emplace(key, Painted{glyph->glyph, picture.color, nullptr});
        }
        // Pushed for repeated pictures too, since PaintPictures pairs this list with the locations
        // one to one. Three locations showing A, B, A give three keys here but two entries in
        // _pictures.
        _pictureOrder.push_back(key);
        out = nullptr;
        return true;
    }

public:
    // Gives every location its picture, in the order the file was read.
    void PaintPictures(LevelSequenceSetup& sequence) {
        const int count = static_cast<int>(_pictures.size());
        // Fewer than eight pictures get a single row just wide enough, and more wrap into rows of
        // eight, with the row count rounded up: 3 pictures give 3 by 1 cells, 9 give 8 by 2. The
        // lower bound of 1 keeps the atlas from having no cells when there are no pictures.
        const int columns = std::min(count, kAtlasColumns);
        engine::IconAtlas atlas(kPictureSize, std::max(columns, 1),
                                std::max((count + kAtlasColumns - 1) / kAtlasColumns, 1));
        // Painting follows the map's key order, not the reading order, so every sprite must exist
        // before the loop below hands them out by key.
        for (auto& [key, painted] : _pictures) painted.sprite = atlas.Add(painted.glyph, painted.color, key);
        // Walks packs and locations in the same nesting as the file was read, so the running index
        // meets each location at the key it recorded.
        std::size_t next = 0;
        for (LocationPackSetup& pack : sequence.packs)
            for (LocationLevelSetup& location : pack.locations)
                if (next < _pictureOrder.size())
                    location.currentLocationSprite = _pictures.at(_pictureOrder[next++]).sprite;
    }

private:
    // The type is checked first, so a value that is not an array gets that error rather than the
    // one about being empty. The noun in what completes the message, as in "must hold at least one
    // pack".
    bool NotEmpty(const Json& v, const std::string& at, const char* what) {
        if (!r.Array(v, at)) return false;
        if (v.empty()) return r.Fail(at, std::string("must hold at least one ") + what);
        return true;
    }

    // Collects into a local list, so a bad entry leaves out as it was. In [3, 0] the second item
    // fails and the error points at that item, not at the whole list.
    bool ReadLevelsToNewElement(const Json& v, const std::string& at, std::vector<int>& out) {
        if (!NotEmpty(v, at, "number of levels")) return false;
        std::vector<int> counts;
        for (std::size_t i = 0; i < v.size(); ++i) {
            int n = 0;
            if (!r.Integer(v[i], JsonReader::Item(at, i), n)) return false;
            if (n < 1) return r.Fail(JsonReader::Item(at, i), "must be at least 1 level");
            counts.push_back(n);
        }
        out = std::move(counts);
        return true;
    }

    static constexpr int kPictureSize = 128;
    static constexpr int kAtlasColumns = 8;
    // Eight by eight cells: an atlas of 1024 pixels a side, which every device can hold.
    static constexpr std::size_t kMostPictures = 64;
    // One different glyph and colour pair; the sprite is null until PaintPictures fills it, and
    // locations that look alike then share it.
    struct Painted {
        IconGlyph glyph;
        glm::vec4 color;
        std::shared_ptr<engine::Sprite> sprite;
    };

    JsonReader& r;
    const fs::path& _contentDir;
    LevelSequenceFile::Levels& _levels;
    // Keyed by the glyph name followed by the colour as JSON, such as Sun[1.0,1.0,1.0,1.0] for a
    // white badge.
    std::map<std::string, Painted> _pictures;
    std::vector<std::string> _pictureOrder;  // the picture of each location, in reading order

    // The tables below go from the innermost object outwards, each list handing its items to the
    // table declared before it. The lists run NotEmpty first, and a failure there stops the items
    // from being read.
    const Fields<Picture> _picture{
        Key("glyph", &Picture::glyph),
        Key("color", &Picture::color).Within(0, 1, "must be from 0 to 1"),
    };
    const Fields<LevelSetup> _level{
        Key("scene", &LevelSetup::scene)
            .With([this](JsonReader&, const Json& v, const std::string& at, SceneField& out) {
                return ReadScene(v, at, out);
            }),
    };
    const Fields<LocationLevelSetup> _location{
        Key("currentLocationSprite", &LocationLevelSetup::currentLocationSprite)
            .With([this](JsonReader&, const Json& v, const std::string& at,
                         std::shared_ptr<engine::Sprite>& out) { return ReadPicture(v, at, out); }),
        Key("levels", &LocationLevelSetup::levels)
            .With([this](JsonReader& j, const Json& v, const std::string& at, std::vector<LevelSetup>& out) {
                return NotEmpty(v, at, "level") && engine::EachThrough(_level)(j, v, at, out);
            }),
    };
    const Fields<LocationPackSetup> _pack{
        Key("locations", &LocationPackSetup::locations)
            .With([this](JsonReader& j, const Json& v, const std::string& at,
                         std::vector<LocationLevelSetup>& out) {
                return NotEmpty(v, at, "location") && engine::EachThrough(_location)(j, v, at, out);
            }),
    };
    const Fields<LevelSequenceSetup> _root{
        Key("packs", &LevelSequenceSetup::packs)
            .With([this](JsonReader& j, const Json& v, const std::string& at,
                         std::vector<LocationPackSetup>& out) {
                return NotEmpty(v, at, "pack") && engine::EachThrough(_pack)(j, v, at, out);
            }),
        Key("baseCurrency", &LevelSequenceSetup::baseCurrency).AtLeast(0, "must not be negative"),
        // Dividers and periods divide: none may be 0.
        Key("currencyFailDivider", &LevelSequenceSetup::currencyFailDivider).AtLeast(1, "must be at least 1"),
        Key("addCurrencyPerPeriod", &LevelSequenceSetup::addCurrencyPerPeriod)
            .AtLeast(0, "must not be negative"),
        Key("addCurrencyLevelPeriod", &LevelSequenceSetup::addCurrencyLevelPeriod)
            .AtLeast(1, "must be at least 1 level"),
        Key("addCurrency", &LevelSequenceSetup::addCurrency).AtLeast(0, "must not be negative"),
        Key("addCurrencyPeriod", &LevelSequenceSetup::addCurrencyPeriod)
            .AtLeast(1, "must be at least 1 level"),
        Key("levelsToNewElement", &LevelSequenceSetup::levelsToNewElement)
            .With([this](JsonReader&, const Json& v, const std::string& at, std::vector<int>& out) {
                return ReadLevelsToNewElement(v, at, out);
            }),
    };
};

// Shared by FillFromLevels and PlayOnly, so a level played alone gets its setup the same way as
// one in the sequence. The values are copied, and the level keeps its own for building the scene.
void FillFromLevel(LevelSetup& setup, const LevelFile& level) {
    setup.scene.sceneName = level.sceneName;
    setup.levelWidth = level.levelWidth;
    setup.skinIndex = level.skinIndex;
    setup.generationInfos = level.generationInfos;
}

// Every level setup takes its settings from its scene's level file.
void FillFromLevels(LevelSequenceSetup& sequence, const LevelSequenceFile::Levels& levels) {
    for (LocationPackSetup& pack : sequence.packs)
        for (LocationLevelSetup& location : pack.locations)
            for (LevelSetup& setup : location.levels)
                FillFromLevel(setup, levels.at(setup.SceneName()).level);
}

}  // namespace

fs::path LevelSequenceFile::Path(const fs::path& contentDir) {
    return contentDir / "assets" / "level_sequence.json";
}

// Works on local copies and moves them out at the end, so a failed read leaves the caller's
// sequence and levels untouched.
bool LevelSequenceFile::FromJson(const Json& json, const std::string& file, const fs::path& contentDir,
                                 LevelSequenceSetup& sequence, Levels& levels, std::string& error) {
    JsonReader r(file);
    LevelSequenceSetup read;
    Levels readLevels;
    SequenceReader reader(r, contentDir, readLevels);
    if (!reader.Read(json, read)) {
        error = r.error();
        return false;
    }
    // Both steps need the complete read: the pictures to size the atlas, the levels to fill the
    // setups. They must also come before the moves below, which empty read and readLevels.
    reader.PaintPictures(read);
    FillFromLevels(read, readLevels);
    sequence = std::move(read);
    levels = std::move(readLevels);
    return true;
}

bool LevelSequenceFile::Load(const fs::path& contentDir, LevelSequenceSetup& sequence, Levels& levels,
                             std::string& error) {
    const fs::path file = Path(contentDir);
    try {
        JsonReader r(file.string());
        const auto json = r.Open(file);
        if (!json) {
            error = r.error();
            return false;
        }
        // Called inside the try, so exceptions thrown while reading the levels or painting also
        // end as an error text. The handler for bad_alloc has to come first, because it is itself
        // a std::exception.
        return FromJson(*json, file.string(), contentDir, sequence, levels, error);
    } catch (const std::bad_alloc&) {
        error = file.string() + ": not enough memory to read it";
    } catch (const std::exception& e) {
        error = file.string() + ": cannot be read: " + engine::InputLimits::Excerpt(e.what(), 160);
    }
    return false;
}

// The same read for text already in memory. Here file only names the source in errors, while the
// levels are still loaded from contentDir.
bool LevelSequenceFile::FromText(std::string_view text, const std::string& file, const fs::path& contentDir,
                                 LevelSequenceSetup& sequence, Levels& levels, std::string& error) {
    try {
        const auto json = engine::BoundedJson::ParseNamed(text, file, engine::InputLimits::Content(), error);
        if (!json) return false;
        return FromJson(*json, file, contentDir, sequence, levels, error);
    } catch (const std::bad_alloc&) {
        error = file + ": not enough memory to read it";
    } catch (const std::exception& e) {
        error = file + ": cannot be read: " + engine::InputLimits::Excerpt(e.what(), 160);
    }
    return false;
}

// Replaces the packs with one pack, one location and one level, and leaves the sequence's currency
// and element settings as they were. If the level does not load, neither sequence nor levels
// changes.
bool LevelSequenceFile::PlayOnly(const fs::path& file, const fs::path& contentDir,
                                 LevelSequenceSetup& sequence, Levels& levels, std::string& error) {
    LevelFile level;
    if (!LevelFile::Load(file, contentDir, level, error)) return false;
    LevelSetup setup;
    FillFromLevel(setup, level);
    // Borrows the picture of the sequence's first location, since a level file brings none. It is
    // taken before the packs are replaced below, and the shared pointer keeps the sprite alive
    // past that.
    LocationLevelSetup location;
    // The sequence always has a first location: the loader refuses one without.
    if (!sequence.packs.empty() && !sequence.packs.front().locations.empty())
        location.currentLocationSprite = sequence.packs.front().locations.front().currentLocationSprite;
    location.levels = {std::move(setup)};
    LocationPackSetup pack;
    pack.locations = {std::move(location)};
    sequence.packs = {std::move(pack)};
    // Earlier indexes could point past the single pack and location that remain.
    sequence.currentPackIndex = sequence.currentLocationIndex = 0;
    Levels only;
    // Copied out first because the next line moves the level, and the order in which emplace's
    // arguments are evaluated is not fixed.
    const std::string scene = level.sceneName;
    only.emplace(scene, Level{file, std::move(level)});
    levels = std::move(only);
    return true;
}

bool LevelSequenceFile::Register(const Levels& levels, LevelSceneBuilder& builder, std::string& error) {
    // Indexes count up from 1 over the levels map, not over the sequence, so a scene played
    // several times is registered once and has one index.
    int buildIndex = 1;
    for (const auto& [scene, entry] : levels) {
        // The error from CheckPlayable names only the field, so the level's file is put before it
        // here. The first level that fails ends the loop, and those after it are not registered.
        if (!LevelSceneBuilder::CheckPlayable(entry.level, error)) {
            error = entry.file.string() + ": " + error;
            return false;
        }
        if (!builder.Register(entry.level, buildIndex++, error)) return false;
    }
    return true;
}

// Does a full Load and throws the result away. Reading stops at the first problem, so a failure
// adds one line to errors, and what the list already holds is kept.
bool LevelSequenceFile::Validate(const fs::path& contentDir, std::vector<std::string>& errors) {
    LevelSequenceSetup sequence;
    Levels levels;
    std::string error;
    if (Load(contentDir, sequence, levels, error)) return true;
    errors.push_back(error);
    return false;
}
