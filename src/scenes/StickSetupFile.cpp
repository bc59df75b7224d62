#include "scenes/StickSetupFile.h"

#include "platform/content/FieldTable.h"
#include "platform/content/JsonReader.h"

namespace {

using engine::JsonReader;
using engine::Key;
using S = StickSetupFile;

const engine::FieldTable<S>& Table() {
    static const engine::FieldTable<S> kFile{
        Key("isStickEnable", &S::isStickEnable).Optional(),
        Key("virtualStickSize", &S::virtualStickSize)
            .Above(0, "must be more than 0")
            .AtMost(S::kMaxSize,
                    "must be at most 0.2 (a fraction of the screen width; a bigger stick hides the "
                    "road under the thumb)"),
        Key("movingThreshold", &S::movingThreshold)
            .Optional()
            .Within(0, 1, "must be from 0 to 1 (stick radii)"),
        Key("ringColor", &S::ringColor).Optional().Within(0, 1, "must be from 0 to 1"),
        Key("knobColor", &S::knobColor).Optional().Within(0, 1, "must be from 0 to 1"),
    };
    return kFile;
}

}  // namespace

bool StickSetupFile::Load(const std::filesystem::path& contentDir, StickSetupFile& out, std::string& error) {
    const std::filesystem::path file = contentDir / kFile;
    JsonReader r(file.string());
    const auto json = r.Open(file);
    StickSetupFile read;
    if (!json || !Table().Read(r, *json, "", read)) {
        error = r.error();
        return false;
    }
    out = read;
    return true;
}
