#include "character/ConstantCharModifierSetup.h"

#include "platform/content/JsonReader.h"

bool ConstantCharModifierSetup::FromJson(const nlohmann::ordered_json& json, ConstantCharModifierSetup& out,
                                         std::string& error, const std::string& path) {
    using engine::JsonReader;
    ConstantCharModifierSetup read = out;
    JsonReader r;
    r.Object(json, path);
    r.Number(json, path, "reduceBaseSpeed", read.reduceBaseSpeed, JsonReader::Optional);
    r.Number(json, path, "reduceAdrenalinBySecond", read.reduceAdrenalinBySecond, JsonReader::Optional);
    r.Known(json, path, {"reduceBaseSpeed", "reduceAdrenalinBySecond"});
    if (!r.ok()) {
        error = r.error();
        return false;
    }
    out = read;
    return true;
}
