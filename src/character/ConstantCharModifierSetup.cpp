#include "character/ConstantCharModifierSetup.h"

#include "character/SetupReader.h"

bool ConstantCharModifierSetup::FromJson(const nlohmann::ordered_json& json, ConstantCharModifierSetup& out,
                                         std::string& error, const std::string& path) {
    ConstantCharModifierSetup read = out;
    SetupReader reader(json, path);
    reader.Optional("reduceBaseSpeed", read.reduceBaseSpeed);
    reader.Optional("reduceAdrenalinBySecond", read.reduceAdrenalinBySecond);
    reader.Finish();
    if (!reader.ok()) {
        error = reader.error();
        return false;
    }
    out = read;
    return true;
}
