/*
 * Reads the generator's settings from a JSON file, checking the fields through one table. Load
 * opens the file and passes the parsed document to FromJson, which can also be called alone. Both
 * fill out only on success; on failure they return false with the reader's message in error.
 */
#include "elements/ElementGeneratorSetup.h"

#include "elements/ElementNames.h"
#include "platform/content/FieldTable.h"
#include "platform/content/InputLimits.h"

namespace {

using engine::JsonReader;
using Json = JsonReader::Json;

// Writes to out only once the name has passed both checks, so a refused name leaves the earlier
// value in place.
bool ReadElement(JsonReader& r, const Json& v, const std::string& at, EElement& out) {
    std::string name;
    if (!r.Text(v, at, name)) return false;
    const auto element = ElementNames::Parse(name);
    if (!element) return r.Fail(at, "'" + engine::InputLimits::Excerpt(name) + "' is not an element");
    // Obstacles carrying no element would place nothing at all.
    if (*element == EElement::None) return r.Fail(at, "must name an element, not None");
    out = *element;
    return true;
}

// Collects into a local list, so one bad entry rejects the whole array and leaves out as it was.
// An empty array is accepted and means that no layer group restricts the targets.
bool ReadLayers(JsonReader& r, const Json& v, const std::string& at, std::vector<ELayerType>& out) {
    if (!r.Array(v, at)) return false;
    std::vector<ELayerType> layers;
    for (std::size_t i = 0; i < v.size(); ++i) {
        std::string name;
        const std::string item = JsonReader::Item(at, i);
        if (!r.Text(v[i], item, name)) return false;
        const auto layer = ElementNames::ParseLayer(name);
        if (!layer)
            return r.Fail(item,
                          "'" + engine::InputLimits::Excerpt(name) + "' is not a layer kind (Light or Lit)");
        layers.push_back(*layer);
    }
    out = std::move(layers);
    return true;
}

}  // namespace

bool ElementGeneratorSetup::FromJson(const nlohmann::ordered_json& json, const std::string& file,
                                     ElementGeneratorSetup& out, std::string& error) {
    using engine::Key;
    using S = ElementGeneratorSetup;
    // Every key is optional: one that is missing keeps the default from the fresh setup below. The
    // static table is built once, on the first call.
    static const engine::FieldTable<S> kFields{
        Key("newElementMandatoryLevels", &S::newElementMandatoryLevels)
            .Optional()
            .AtLeast(0, "expected 0 or more"),
        Key("usedWeight", &S::usedWeight).Optional().AtLeast(0, "expected 0 or more"),
        Key("usedWeightTarget", &S::usedWeightTarget).Optional().AtLeast(0, "expected 0 or more"),
        Key("cancelElement", &S::cancelElement).Optional().With(ReadElement),
        Key("excludeLayerGroups", &S::excludeLayerGroups).Optional().With(ReadLayers),
        Key("twoElementsFactor", &S::twoElementsFactor)
            .Optional()
            .Within(0, 1, "expected a chance from 0 to 1"),
    };
    JsonReader r(file);
    // Filled in place of out, so a field that fails halfway cannot leave the caller with a
    // half-read setup.
    S setup;
    if (!kFields.Read(r, json, "", setup)) {
        error = r.error();
        return false;
    }
    out = std::move(setup);
    return true;
}

bool ElementGeneratorSetup::Load(const std::filesystem::path& contentDir, ElementGeneratorSetup& out,
                                 std::string& error) {
    const std::filesystem::path file = contentDir / kFile;
    JsonReader r(file.string());
    const auto json = r.Open(file);
    if (!json) {
        error = r.error();
        return false;
    }
    return FromJson(*json, file.string(), out, error);
}
