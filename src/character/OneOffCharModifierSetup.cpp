#include "character/OneOffCharModifierSetup.h"

#include "platform/content/JsonReader.h"

bool OneOffCharModifierSetup::FromJson(const nlohmann::ordered_json& json, OneOffCharModifierSetup& out,
                                       std::string& error, const std::string& path) {
    using engine::JsonReader;
    OneOffCharModifierSetup read = out;
    JsonReader r;
    r.Object(json, path);
    r.Number(json, path, "reduceBaseSpeed", read.reduceBaseSpeed, JsonReader::Optional);
    r.Number(json, path, "resetTime", read.resetTime, JsonReader::Optional);
    r.Number(json, path, "reduceAdrenalin", read.reduceAdrenalin, JsonReader::Optional);
    r.Known(json, path, {"reduceBaseSpeed", "resetTime", "reduceAdrenalin"});
    // The fade divides by it.
    if (r.ok() && read.resetTime <= 0.f) r.Fail(JsonReader::Field(path, "resetTime"), "expected more than 0");
    if (!r.ok()) {
        error = r.error();
        return false;
    }
    out = read;
    return true;
}
