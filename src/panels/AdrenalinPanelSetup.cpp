#include "panels/AdrenalinPanelSetup.h"

#include "platform/content/FieldTable.h"
#include "platform/content/JsonReader.h"

namespace {

using engine::JsonReader;
using engine::Key;

const engine::FieldTable<AdrenalinPanelSetup>& AdrenalinPanelSetupTable() {
    static const engine::FieldTable<AdrenalinPanelSetup> kFile{
        // A bar that never moves, or one that takes minutes to rise, shows nothing of the run.
        Key("slidingTime", &AdrenalinPanelSetup::slidingTime)
            .Optional()
            .Within(0.01f, 100.f, "must be from 0.01 to 100"),
        // The marks are one per step up to the hero's maximum multiplier: a tiny step would put
        // hundreds of labels on the bar.
        Key("multiplierStep", &AdrenalinPanelSetup::multiplierStep)
            .Optional()
            .Within(0.1f, 100.f, "must be from 0.1 to 100"),
    };
    return kFile;
}

}  // namespace

bool AdrenalinPanelSetup::Load(const std::filesystem::path& contentDir, AdrenalinPanelSetup& out,
                               std::string& error) {
    const std::filesystem::path file = contentDir / kFile;
    JsonReader r(file.string());
    const auto json = r.Open(file);
    AdrenalinPanelSetup read;
    if (!json || !AdrenalinPanelSetupTable().Read(r, *json, "", read)) {
        error = r.error();
        return false;
    }
    out = read;
    return true;
}
