/*
 * Turns the roster's JSON into an EnemiesListFile by way of two field tables: the outer one lists
 * the top-level fields, and its variants reader runs the inner one on each entry. The array
 * readers share one size check, collect into a local vector and hand it over only when the last
 * entry has passed; Load does the same with the whole record. Errors are gathered in the
 * JsonReader, from which Load takes the message.
 */
#include "scenes/EnemiesListFile.h"

#include <algorithm>

#include "platform/content/FieldTable.h"
#include "platform/content/InputLimits.h"
#include "platform/content/JsonReader.h"
#include "scenes/SkinFactory.h"

namespace {

using engine::JsonReader;
using engine::Key;
using Json = JsonReader::Json;

// Runs before a reader walks the array, so an overlong list is refused before its entries are
// parsed: 256 entries pass, 257 fail. `what` is used only in the message for an empty list.
bool Bounded(JsonReader& r, const Json& v, const std::string& at, bool mayBeEmpty, const char* what) {
    if (!r.Array(v, at)) return false;
    if (!mayBeEmpty && v.empty()) return r.Fail(at, std::string("must hold at least one ") + what);
    if (v.size() > EnemiesListFile::kMaxEntries)
        return r.Fail(at, "must hold at most " + std::to_string(EnemiesListFile::kMaxEntries) + " entries");
    return true;
}

// An empty list is accepted here, unlike in the two readers below. A skin named twice is kept
// twice.
bool ReadSkins(JsonReader& r, const Json& v, const std::string& at, std::vector<ESkin>& out) {
    if (!Bounded(r, v, at, true, "skin")) return false;
    std::vector<ESkin> skins;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string item = JsonReader::Item(at, i);
        std::string name;
        if (!r.Text(v[i], item, name)) return false;
        ESkin skin{};
        if (!SkinFactory::ParseSkin(name, skin))
            return r.Fail(item, "unknown skin '" + engine::InputLimits::Excerpt(name) +
                                    "' (Hero, Shark, Brute, Pig, IronHand or Clown)");
        skins.push_back(skin);
    }
    out = std::move(skins);
    return true;
}

// Each entry divides the pieces of a skin among its levels: none may be 0.
bool ReadLevels(JsonReader& r, const Json& v, const std::string& at, std::vector<int>& out) {
    if (!Bounded(r, v, at, false, "number of levels")) return false;
    std::vector<int> levels;
    for (std::size_t i = 0; i < v.size(); ++i) {
        int n = 0;
        if (!r.Integer(v[i], JsonReader::Item(at, i), n)) return false;
        if (n < 1) return r.Fail(JsonReader::Item(at, i), "must be at least 1 level");
        levels.push_back(n);
    }
    // Reached only when each entry passed: [3, 0] fails at its second entry and leaves `out` as it
    // was.
    out = std::move(levels);
    return true;
}

const engine::FieldTable<EnemiesListSetup>& VariantTable() {
    static const engine::FieldTable<EnemiesListSetup> kVariant{
        Key("levelsToNewSkin", &EnemiesListSetup::levelsToNewSkin).With(ReadLevels),
    };
    return kVariant;
}

bool ReadVariants(JsonReader& r, const Json& v, const std::string& at,
                  std::vector<std::shared_ptr<const EnemiesListSetup>>& out) {
    if (!Bounded(r, v, at, false, "variant")) return false;
    std::vector<std::shared_ptr<const EnemiesListSetup>> variants;
    for (std::size_t i = 0; i < v.size(); ++i) {
        auto variant = std::make_shared<EnemiesListSetup>();
        if (!VariantTable().Read(r, v[i], JsonReader::Item(at, i), *variant)) return false;
        // The variant is filled while still mutable and becomes a pointer to const as it enters
        // the list.
        variants.push_back(std::move(variant));
    }
    out = std::move(variants);
    return true;
}

// `variants` is not Optional and ReadVariants refuses an empty list, so a loaded file has at least
// one variant.
const engine::FieldTable<EnemiesListFile>& EnemiesListFileTable() {
    static const engine::FieldTable<EnemiesListFile> kFile{
        Key("excludeSkins", &EnemiesListFile::excludeSkins).Optional().With(ReadSkins),
        Key("maxPieces", &EnemiesListFile::maxPieces).Optional().AtLeast(1, "must be at least 1"),
        Key("variants", &EnemiesListFile::variants).With(ReadVariants),
    };
    return kFile;
}

}  // namespace

bool EnemiesListFile::Load(const std::filesystem::path& contentDir, EnemiesListFile& out,
                           std::string& error) {
    const std::filesystem::path file = contentDir / kFile;
    JsonReader r(file.string());
    const auto json = r.Open(file);
    EnemiesListFile read;
    // The null test must come first, as the table reads through `json`. A failure leaves the
    // caller's `out` untouched.
    if (!json || !EnemiesListFileTable().Read(r, *json, "", read)) {
        error = r.error();
        return false;
    }
    out = std::move(read);
    return true;
}
