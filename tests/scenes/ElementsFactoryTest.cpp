/*
 * Checks that the element catalogue turns into usable presets, materials and particle templates,
 * and that a damaged catalogue is refused with the exact field named. The looks are loaded first,
 * because the catalogue refers to materials and particle presets by name and its loader resolves
 * them there. The first two tests load the shipped file and instantiate templates from it. The
 * last one takes the shipped JSON, changes one thing in a copy, writes it to a temporary file and
 * loads that.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/content/Looks.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "scenes/ElementsFactory.h"
#include "support/StoreTestDir.h"
#include "support/World.h"
#include "tween/AnimRotation.h"
#include "visuals/ParticlesController.h"

using namespace engine;
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

const fs::path kContent = STORMSTRIDE_SOURCE_CONTENT;

// A failure here is recorded but does not stop the test, since the fatal ASSERT forms cannot be
// used in a function that returns a value. The caller then goes on with whatever was loaded.
Looks ShippedLooks() {
    Looks looks;
    std::vector<std::string> errors;
    EXPECT_TRUE(looks.Load(kContent, errors));
    return looks;
}

TEST(ElementsFactory, TheShippedCatalogueGivesEveryElementItsOwnLook) {
    test::World world;
    const Looks looks = ShippedLooks();
    ElementsDataSetup data;
    std::string error;
    ASSERT_TRUE(ElementsFactory::Load(kContent / ElementsFactory::kFile, looks, data, error)) << error;
    ASSERT_EQ(data.characterElementsSetup.size(), 15u);

    // Sets drop duplicates, so their sizes and contents tell how many different values occurred
    // across the loop. Materials are compared by address: if two elements shared one, layerLooks
    // would end at 14 instead of 15.
    std::set<int> kinds, moves, types;
    std::set<const Material*> layerLooks;
    for (int i = 0; i < 15; ++i) {
        const auto element = static_cast<EElement>(i);
        ElementData entry;
        // Fatal on failure, because the lines below dereference the preset that this call fills
        // in.
        ASSERT_TRUE(data.TryGetElementSetup(element, entry)) << ElementsFactory::ElementName(element);
        kinds.insert(i);
        moves.insert(static_cast<int>(entry.characterPreset->moveState));
        types.insert(static_cast<int>(entry.characterPreset->layerType));
        layerLooks.insert(entry.characterPreset->characterMaterialRef.get());
        EXPECT_NE(entry.elementHudIcon, nullptr);
        EXPECT_EQ(entry.characterPreset->slots.size(), 10u);
        // A lit layer grows pieces on the body; a light one only glows and sparkles.
        for (const auto& slot : entry.characterPreset->slots)
            if (entry.characterPreset->layerType == ELayerType::Light) EXPECT_TRUE(slot.layerObjects.empty());
        if (entry.characterPreset->layerType == ELayerType::Lit) {
            EXPECT_NE(entry.characterPreset->slotsMaterialRef, nullptr);
            EXPECT_FALSE(entry.characterPreset->slots[0].layerObjects.empty());
        }

        // The pickup wears the element's layer at its fullest.
        GameObject& pickup = Instantiate(entry.elementTemplate);
        // The renderer may sit on a child of the pickup, so the search goes below the root object.
        // The null check must stay fatal because the material is read through this pointer.
        auto* renderer = pickup.GetComponentInChildren<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        // The two kinds of layer keep their amount under different material properties, so the
        // name to read follows the layer type. In both cases the pickup must show the full amount,
        // 1.
        const bool lit = entry.characterPreset->layerType == ELayerType::Lit;
        EXPECT_EQ(renderer->sharedMaterial()->GetFloat(lit ? "_LayerLit_Amount_01" : "_Layer_Amount_01"),
                  1.f);
        GameObject& burst = Instantiate(entry.applyParticles);
        EXPECT_EQ(burst.GetComponent<ParticleSystem>()->startColor, entry.hudColor);
    }
    EXPECT_EQ(kinds.size(), 15u);
    EXPECT_EQ(layerLooks.size(), 15u);
    EXPECT_EQ(moves, (std::set<int>{0, 1, 2}));  // base, flying and giant runs all occur
    EXPECT_EQ(types, (std::set<int>{0, 1}));
}

TEST(ElementsFactory, SlotEffectsGrowWithTheirController) {
    test::World world;
    const Looks looks = ShippedLooks();
    ElementsDataSetup data;
    std::string error;
    ASSERT_TRUE(ElementsFactory::Load(kContent / ElementsFactory::kFile, looks, data, error)) << error;
    ElementData fire;
    ASSERT_TRUE(data.TryGetElementSetup(EElement::Fire, fire));
    // The next line indexes the first effect of the first slot, so an empty list has to end the
    // test here.
    ASSERT_FALSE(fire.characterPreset->slots[0].vfxs.empty());
    GameObject& effect = Instantiate(fire.characterPreset->slots[0].vfxs[0]);
    // Nothing sets an amount on the fresh instance, so its first particle system must still stand
    // at the lower end of minMaxCount, held in x.
    auto* controller = effect.GetComponent<ParticlesController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_FALSE(controller->particles.empty());
    // Until the layer gives an amount the flame stays out.
    EXPECT_EQ(controller->particles[0]->emissionRateMultiplier, controller->minMaxCount.x);
}

// The shipped file with one change, and the message that change must give.
TEST(ElementsFactory, ABadCatalogueIsRefusedNamingTheField) {
    struct Case {
        const char* what;
        // Edits a copy of the shipped JSON in place. Indices in the changes count from 0 in file
        // order, so erasing begin() + 14 takes out the fifteenth entry, which is Energy.
        std::function<void(Json&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"unknown element", [](Json& j) { j["elements"][0]["element"] = "Plasma"; },
         "elements[0].element: unknown value 'Plasma'"},
        {"listed twice", [](Json& j) { j["elements"][1]["element"] = "Fire"; },
         "elements[1].element: Fire is already listed"},
        {"missing kind", [](Json& j) { j["elements"].erase(j["elements"].begin() + 14); },
         "no entry for Energy"},
        {"empty range",
         [](Json& j) {
             // Both ends are equal, so the range has no width; this probes the border between a
             // rising and a falling range.
             j["elements"][0]["characterPreset"]["materialRange"] = {0.5, 0.5};
         },
         "elements[0].characterPreset.materialRange: a range runs from a smaller to a larger number"},
        {"unknown look", [](Json& j) { j["elements"][2]["characterPreset"]["characterMaterial"] = "Nope"; },
         "elements[2].characterPreset.characterMaterial: no look 'Nope'"},
        {"unknown effect", [](Json& j) { j["elements"][0]["applyParticles"] = "Nope"; },
         "elements[0].applyParticles: no particle preset 'Nope'"},
        {"slot effect",
         [](Json& j) { j["elements"][0]["characterPreset"]["slots"][0]["vfxs"][0]["preset"] = "X"; },
         "elements[0].characterPreset.slots[0].vfxs[0].preset: no particle preset 'X'"},
        {"misspelt field", [](Json& j) { j["elements"][3]["pickup"]["amountRecieved"] = 2; },
         "elements[3].pickup.amountRecieved: unknown field"},
        {"no amount", [](Json& j) { j["elements"][3]["pickup"]["amountReceived"] = 0; },
         "elements[3].pickup.amountReceived: must be at least 1"},
        {"wild spin", [](Json& j) { j["elements"][3]["pickup"]["spin"] = 5000; },
         "elements[3].pickup.spin: must be from -720 to 720 degrees a second"},
        {"bad move", [](Json& j) { j["elements"][3]["characterPreset"]["moveState"] = "Swim"; },
         "elements[3].characterPreset.moveState: unknown value 'Swim'"},
        {"too many slots",
         [](Json& j) {
             // Taken by reference so the new slots land in the document and not in a copy. The
             // loop stops at 17 entries, one over the limit: starting from the ten slots of a
             // shipped element, it adds seven.
             auto& slots = j["elements"][0]["characterPreset"]["slots"];
             while (slots.size() <= 16) slots.push_back(Json::object());
         },
         "elements[0].characterPreset.slots: at most 16 slots"},
        {"curve out of order",
         [](Json& j) {
             // Becomes an array of two [time, value] keys. The second key's time, 0.2, lies before
             // the first one's 0.5, so the message points at index 1.
             j["elements"][0]["characterPreset"]["amountCurve"] = {{0.5, 0}, {0.2, 1}};
         },
         "elements[0].characterPreset.amountCurve[1]: keys go in rising time order"},
    };
    std::ifstream in(kContent / ElementsFactory::kFile);
    const Json shipped = Json::parse(in);
    const Looks looks = ShippedLooks();
    StoreTestDir dir;
    const fs::path file = dir.Path() / "elements.json";
    for (const Case& c : cases) {
        // Each case starts from an unchanged copy, so one change cannot leak into the next and
        // hide which field was refused.
        Json changed = shipped;
        c.change(changed);
        // The temporary stream closes at the end of this statement, which puts the text on disk
        // before Load opens the file. Truncating matters because the cases share one file, and a
        // shorter text must not keep the tail of a longer one.
        std::ofstream(file, std::ios::trunc) << changed.dump();
        ElementsDataSetup data;
        std::string error;
        EXPECT_FALSE(ElementsFactory::Load(file, looks, data, error)) << c.what;
        EXPECT_NE(error.find(file.string() + ": "), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // A refused catalogue must leave nothing behind, even when the fault sits in a late entry
        // such as elements[3].
        EXPECT_TRUE(data.characterElementsSetup.empty()) << c.what;
    }
}

}  // namespace
