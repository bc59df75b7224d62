#include "character/OneOffCharModifierSetup.h"

#include "character/SetupReader.h"

bool OneOffCharModifierSetup::FromJson(const nlohmann::ordered_json& json, OneOffCharModifierSetup& out,
                                       std::string& error, const std::string& path) {
    OneOffCharModifierSetup read = out;
    SetupReader reader(json, path);
    reader.Optional("reduceBaseSpeed", read.reduceBaseSpeed);
    reader.Optional("resetTime", read.resetTime);
    reader.Optional("reduceAdrenalin", read.reduceAdrenalin);
    reader.Finish();
    if (!reader.ok()) {
        error = reader.error();
        return false;
    }
    // The fade divides by it.
    if (read.resetTime <= 0.f) {
        error = reader.PathOf("resetTime") + ": expected more than 0";
        return false;
    }
    out = read;
    return true;
}
