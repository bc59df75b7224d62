/*
 * Reads the on-screen stick's settings through one table that ties each key to its member and its
 * allowed range. Load opens the file, lets the table fill a fresh struct and passes it on only
 * when every field was accepted.
 */
#include "scenes/StickSetupFile.h"

#include "platform/content/FieldTable.h"
#include "platform/content/JsonReader.h"

namespace {

using engine::JsonReader;
using engine::Key;

// Built on the first call and kept. virtualStickSize is the one key not marked optional, so a file
// has to state it.
const engine::FieldTable<StickSetupFile>& StickSetupFileTable() {
    static const engine::FieldTable<StickSetupFile> kFile{
        Key("isStickEnable", &StickSetupFile::isStickEnable).Optional(),
        Key("virtualStickSize", &StickSetupFile::virtualStickSize)
            .Above(0, "must be more than 0")
            .AtMost(StickSetupFile::kMaxSize,
                    "must be at most 0.2 (a fraction of the screen width; a bigger stick hides the "
                    "road under the thumb)"),
        Key("movingThreshold", &StickSetupFile::movingThreshold)
            .Optional()
            .Within(0, 1, "must be from 0 to 1 (stick radii)"),
        Key("ringColor", &StickSetupFile::ringColor).Optional().Within(0, 1, "must be from 0 to 1"),
        Key("knobColor", &StickSetupFile::knobColor).Optional().Within(0, 1, "must be from 0 to 1"),
    };
    return kFile;
}

}  // namespace

bool StickSetupFile::Load(const std::filesystem::path& contentDir, StickSetupFile& out, std::string& error) {
    const std::filesystem::path file = contentDir / kFile;
    JsonReader r(file.string());
    const auto json = r.Open(file);
    // Starts from the defaults in the header; a failed read leaves the caller's struct unchanged.
    StickSetupFile read;
    if (!json || !StickSetupFileTable().Read(r, *json, "", read)) {
        error = r.error();
        return false;
    }
    out = read;
    return true;
}
