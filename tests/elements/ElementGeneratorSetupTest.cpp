/*
 * Checks how the generator's settings are read from JSON, both from the shipped content and from
 * short texts. Loading reports success as a bool and fills either the setup or an error text.
 * Fields left out keep their defaults, and a refused input leaves the setup as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "elements/ElementGeneratorSetup.h"

namespace {

using Json = nlohmann::ordered_json;

// Reads the real content folder, so a mistake in the shipped file fails here. The build has to
// define the path macro.
TEST(ElementGeneratorSetup, ShippedSetupLoads) {
    ElementGeneratorSetup setup;
    std::string error;
    ASSERT_TRUE(ElementGeneratorSetup::Load(STORMSTRIDE_SOURCE_CONTENT, setup, error)) << error;
    EXPECT_EQ(setup.CancelElement(), EElement::Cancel);
}

// Three fields are given and three left out. The last three checks therefore pin the defaults 2, 1
// and 0.5, and fail if a default changes.
TEST(ElementGeneratorSetup, ReadsEveryFieldAndKeepsDefaultsOfThoseLeftOut) {
    ElementGeneratorSetup setup;
    std::string error;
    ASSERT_TRUE(ElementGeneratorSetup::FromJson(
        Json::parse(
            R"({"usedWeightTarget": 4, "cancelElement": "Void", "excludeLayerGroups": ["Lit", "Light"]})"),
        "g.json", setup, error))
        << error;
    EXPECT_EQ(setup.UsedWeightTarget(), 4);
    EXPECT_EQ(setup.CancelElement(), EElement::Void);
    EXPECT_EQ(setup.ExcludeLayerGroups(), (std::vector<ELayerType>{ELayerType::Lit, ELayerType::Light}));
    EXPECT_EQ(setup.NewElementMandatoryLevels(), 2);
    EXPECT_EQ(setup.UsedWeight(), 1);
    EXPECT_FLOAT_EQ(setup.TwoElementsFactor(), 0.5f);
}

TEST(ElementGeneratorSetup, RefusesBadValuesNamingFileAndField) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"usedWeight": -1})", "g.json: usedWeight: expected 0 or more"},
        {R"({"usedWeight": 1.5})", "g.json: usedWeight: expected a whole number"},
        {R"({"twoElementsFactor": 1.5})", "g.json: twoElementsFactor: expected a chance from 0 to 1"},
        {R"({"cancelElement": "Fier"})", "g.json: cancelElement: 'Fier' is not an element"},
        {R"({"cancelElement": "None"})", "g.json: cancelElement: must name an element, not None"},
        {R"({"excludeLayerGroups": ["Lit", "Dark"]})",
         "g.json: excludeLayerGroups[1]: 'Dark' is not a layer kind"},
        {R"({"excludeLayerGroups": "Lit"})", "g.json: excludeLayerGroups: expected an array"},
        {R"({"usedWieght": 1})", "g.json: usedWieght: unknown field"},
        {R"([])", "g.json: expected an object"},
    };
    for (const Case& c : cases) {
        ElementGeneratorSetup setup;
        // 7 differs from the default of 1 and from the values in the cases, so both a reset to
        // defaults and a half-applied file would be noticed.
        setup.usedWeight = 7;
        std::string error;
        EXPECT_FALSE(ElementGeneratorSetup::FromJson(Json::parse(c.json), "g.json", setup, error)) << c.json;
        // Finding the text at position 0 is a prefix match: the message must begin with the
        // expected words but may go on after them.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(setup.usedWeight, 7) << "a refused file changes nothing";
    }
}

TEST(ElementGeneratorSetup, MissingFileIsNamed) {
    ElementGeneratorSetup setup;
    std::string error;
    EXPECT_FALSE(ElementGeneratorSetup::Load("/nonexistent-content", setup, error));
    EXPECT_NE(error.find("element_generator.json"), std::string::npos) << error;
}

}  // namespace
