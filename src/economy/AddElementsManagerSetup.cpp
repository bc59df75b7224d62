#include "economy/AddElementsManagerSetup.h"

#include "platform/content/FieldTable.h"
#include "platform/content/JsonReader.h"

namespace {

using engine::JsonReader;
using engine::Key;

// Pieces are counted in an int beside the stored counter; a million per element is far past any
// design and keeps every sum well inside it.
constexpr int kMaxPieces = 1000000;

const engine::FieldTable<AddElementsManagerSetup>& AddElementsManagerSetupTable() {
    static const engine::FieldTable<AddElementsManagerSetup> kFile{
        Key("addPerLevel", &AddElementsManagerSetup::addPerLevel)
            .Optional()
            .Within(1, kMaxPieces, "must be from 1 to 1000000"),
        // The bar shows the counter as a fraction of this.
        Key("maxPieces", &AddElementsManagerSetup::maxPieces)
            .Optional()
            .Within(1, kMaxPieces, "must be from 1 to 1000000"),
        Key("boostPiecesCount", &AddElementsManagerSetup::boostPiecesCount)
            .Optional()
            .Within(1, kMaxPieces, "must be from 1 to 1000000"),
        Key("boostMinLevel", &AddElementsManagerSetup::boostMinLevel)
            .Optional()
            .AtLeast(1, "must be at least 1"),
    };
    return kFile;
}

}  // namespace

bool AddElementsManagerSetup::FromJson(const nlohmann::ordered_json& json, const std::string& file,
                                       AddElementsManagerSetup& out, std::string& error) {
    JsonReader r(file);
    AddElementsManagerSetup read;
    if (!AddElementsManagerSetupTable().Read(r, json, "", read)) {
        error = r.error();
        return false;
    }
    out = read;
    return true;
}

bool AddElementsManagerSetup::Load(const std::filesystem::path& contentDir, AddElementsManagerSetup& out,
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
