#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/EElement.h"
#include "visuals/ElementsDataSetup.h"

namespace engine {
class Looks;
}

// Builds the element catalogue from content/assets/elements.json: for each of the fifteen element
// kinds its HUD colour, its pickup (a shape drawn with the element's own layer look, and the
// amount one pickup gives), the burst played at the hero when it is taken, and the layer it grows
// on a body (materials of content/materials/looks.json, ranges, curve, slot objects and their
// particle presets of content/assets/vfx.json). Every element must be there exactly once.
// Loaders never throw: a bad file gives false and a message naming the file and the field.
class ElementsFactory {
public:
    static constexpr const char* kFile = "assets/elements.json";

    // Reads the catalogue against the looks its materials and effects come from.
    static bool Load(const std::filesystem::path& file, const engine::Looks& looks, ElementsDataSetup& out,
                     std::string& error);
    // The shipped catalogue of <content>/assets/elements.json; an empty one, and the error added,
    // when the file is bad.
    static std::shared_ptr<const ElementsDataSetup> LoadCatalogue(const std::filesystem::path& contentDir,
                                                                  const engine::Looks& looks,
                                                                  std::vector<std::string>& errors);
    // What --validate-content runs for the elements: the file against looks read afresh.
    static bool Validate(const std::filesystem::path& contentDir, std::vector<std::string>& errors);

    static bool ParseElement(std::string_view name, EElement& element);
    static const char* ElementName(EElement element);
};
