#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

// How won levels add up to the next element: pieces per win (when no level sequence says), the
// pieces one element takes, and the advert boost on the result screen.
class AddElementsManagerSetup {
public:
    static constexpr const char* kFile = "assets/element_pieces.json";

    int addPerLevel = 25;
    int maxPieces = 100;
    int boostPiecesCount = 25;
    int boostMinLevel = 1;

    int AddPerLevel() const { return addPerLevel; }
    int MaxPieces() const { return maxPieces; }
    int BoostPiecesCount() const { return boostPiecesCount; }
    int BoostMinLevel() const { return boostMinLevel; }

    // Every field is optional (its default above). On failure `out` is left as it was and `error`
    // names the file and the field.
    static bool FromJson(const nlohmann::ordered_json& json, const std::string& file,
                         AddElementsManagerSetup& out, std::string& error);
    static bool Load(const std::filesystem::path& contentDir, AddElementsManagerSetup& out,
                     std::string& error);
};
