/*
 * Reads a JSON record into a C++ struct through tables of keys, and checks both the values that
 * land and the exact message when a read fails. The tables nest: the outer one embeds a second
 * table's keys at its own level, runs a third over list items and puts a fourth in a section. The
 * reader carries the file name and the first fault, while the caller passes in the path that the
 * message shows. A parameterised test runs the table of good and bad records, and a plain test
 * then compares the members themselves.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/content/FieldTable.h"

using engine::FieldTable;
using engine::JsonReader;
using engine::Key;
using Json = nlohmann::ordered_json;

namespace {

// A small record with one of each kind of field a content record has.
struct Spot {
    float distance = 0.f;
    float offset = 0.f;
};
struct Step {
    float time = 0.f;
};
// The defaults matter, since a field left out of the JSON must leave them untouched. Each number
// differs from zero where a test relies on it: count stays 3 and scale stays 1 after a read that
// names neither.
struct Gadget {
    std::string name;
    int count = 3;
    bool shiny = false;
    float scale = 1.f;
    glm::vec3 size{1.f};
    // The optional type alone makes the key optional. The table gives "tint" no Optional(), yet a
    // record without it reads and leaves this empty.
    std::optional<glm::vec4> tint;
    Spot at;
    std::vector<Step> steps;
    float lift = 0.f;  // its own fields, written in a "lift" section
    float until = 0.f;
};

// These tables must be defined before kGadget, which is built from them. Objects at namespace
// scope in one file are initialised from top to bottom.
const FieldTable<Spot> kSpot{
    Key("distance", &Spot::distance).AtLeast(0, "must not be negative"),
    Key("offset", &Spot::offset).Optional(),
};
const FieldTable<Step> kStep{Key("time", &Step::time).Within(0, 10, "must be from 0 to 10")};
// The record type here is Gadget itself, not a type for the section. The height inside "lift"
// therefore lands directly in the outer record.
const FieldTable<Gadget> kLift{Key("height", &Gadget::lift).Optional()};
// The order of entries counts. The check on "until" reads at.distance, so the embedded keys have
// to be read before it.
const FieldTable<Gadget> kGadget{
    Key("name", &Gadget::name),
    Key("count", &Gadget::count).Optional().AtLeast(0, "must not be negative").AtMost(9, "must be at most 9"),
    Key("shiny", &Gadget::shiny).Optional(),
    Key("scale", &Gadget::scale).Optional().Above(0, "must be more than 0").Below(5, "must be below 5"),
    Key("size", &Gadget::size).Optional().Above(0, "must be more than 0"),
    Key("tint", &Gadget::tint).Within(0, 1, "must be from 0 to 1"),
    engine::Embed(&Gadget::at, kSpot),
    Key("steps", &Gadget::steps).Optional().With(engine::EachThrough(kStep)),
    engine::Section("lift", kLift),
    // A field that depends on one before it.
    Key("until", &Gadget::until)
        .Optional()
        .Then([](JsonReader& r, const std::string& at, const float& until, const Gadget& g) {
            // Runs after the value is stored, and only when the key is present: the test below
            // reads distance 2 with no "until", and its default of 0 would fail here. With
            // distance 4 and until 3 the comparison is false, so Fail records the message and its
            // false result becomes the result of the check. Equal values pass.
            return until >= g.at.distance || r.Fail(at, "comes before distance");
        }),
};

struct FieldCase {
    const char* name;
    const char* json;
    const char* error;  // the whole message; empty when the record reads
};
// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

const FieldCase kFieldCases[] = {
    {"Smallest", R"({"name": "a", "distance": 0})", ""},
    {"Everything",
     R"({"name": "a", "count": 9, "shiny": true, "scale": 4.5, "size": [1, 2, 3], "tint": [0, 0.5, 1, 1],
                       "distance": 2, "offset": -1, "steps": [{"time": 0}, {"time": 10}], "lift": {"height": 2},
                       "until": 2})",
     ""},
    // A key the table does not list is named, embedded and sectioned keys included.
    {"UnknownField", R"({"name": "a", "distance": 1, "cuont": 2})", "g.json: box.cuont: unknown field"},
    {"UnknownInSection", R"({"name": "a", "distance": 1, "lift": {"hieght": 2}})",
     "g.json: box.lift.hieght: unknown field"},
    {"UnknownInListItem", R"({"name": "a", "distance": 1, "steps": [{"time": 1}, {"tim": 2}]})",
     "g.json: box.steps[1].tim: unknown field"},
    // The unknown key is what is wrong with a misspelt required one, so it is named first.
    {"UnknownBeforeMissing", R"({"nmae": "a", "distance": 1})", "g.json: box.nmae: unknown field"},
    // Required fields, embedded ones too.
    {"MissingRequired", R"({"distance": 1})", "g.json: box.name: missing"},
    {"MissingEmbedded", R"({"name": "a", "offset": 1})", "g.json: box.distance: missing"},
    {"MissingInListItem", R"({"name": "a", "distance": 1, "steps": [{}]})",
     "g.json: box.steps[0].time: missing"},
    // Ranges, each bound once.
    {"BelowAtLeast", R"({"name": "a", "distance": -0.5})", "g.json: box.distance: must not be negative"},
    {"AboveAtMost", R"({"name": "a", "distance": 1, "count": 10})", "g.json: box.count: must be at most 9"},
    {"AtAboveBound", R"({"name": "a", "distance": 1, "scale": 0})", "g.json: box.scale: must be more than 0"},
    {"AtBelowBound", R"({"name": "a", "distance": 1, "scale": 5})", "g.json: box.scale: must be below 5"},
    {"OutsideWithin", R"({"name": "a", "distance": 1, "steps": [{"time": 10.5}]})",
     "g.json: box.steps[0].time: must be from 0 to 10"},
    {"VectorElementNamed", R"({"name": "a", "distance": 1, "size": [1, 0, 2]})",
     "g.json: box.size[1]: must be more than 0"},
    {"OptionalVectorElementNamed", R"({"name": "a", "distance": 1, "tint": [0, 0, 1.5, 1]})",
     "g.json: box.tint[2]: must be from 0 to 1"},
    {"CheckSeesEarlierFields", R"({"name": "a", "distance": 4, "until": 3})",
     "g.json: box.until: comes before distance"},
    // Wrong kinds.
    {"TextForNumber", R"({"name": "a", "distance": "far"})",
     "g.json: box.distance: expected a number, not a string"},
    {"FractionForCount", R"({"name": "a", "distance": 1, "count": 1.5})",
     "g.json: box.count: expected a whole number, not 1.5"},
    {"NumberForText", R"({"name": 7, "distance": 1})", "g.json: box.name: expected a string, not a number"},
    {"ShortVector", R"({"name": "a", "distance": 1, "size": [1, 2]})",
     "g.json: box.size: expected an array of 3 numbers"},
    {"ObjectForList", R"({"name": "a", "distance": 1, "steps": {"time": 1}})",
     "g.json: box.steps: expected an array, not an object"},
    {"ListForSection", R"({"name": "a", "distance": 1, "lift": [2]})",
     "g.json: box.lift: expected an object, not an array"},
    {"RecordNotAnObject", R"([1])", "g.json: box: expected an object, not an array"},
};

class FieldTableCases : public ::testing::TestWithParam<FieldCase> {};

// Reads each case at the path "box", which is why the expected messages carry that prefix. The
// record itself has no such key.
TEST_P(FieldTableCases, ReadsOrNamesTheField) {
    const FieldCase& c = GetParam();
    JsonReader r("g.json");
    Gadget gadget;
    const bool read = kGadget.Read(r, Json::parse(c.json), "box", gadget);
    EXPECT_EQ(read, std::string(c.error).empty());
    // Compared for good records too, so a read that returns true must also leave no message
    // behind.
    EXPECT_EQ(r.error(), c.error);
}

INSTANTIATE_TEST_SUITE_P(Table, FieldTableCases, ::testing::ValuesIn(kFieldCases),
                         [](const ::testing::TestParamInfo<FieldCase>& info) {
                             // GoogleTest builds the test name from this, so case names must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// Covers what the table of cases can't show: that a successful read puts the values in the right
// members.
TEST(FieldTable, FieldsLandInTheirMembersAndLeftOutOnesKeepTheirDefaults) {
    JsonReader r("g.json");
    Gadget full;
    // The empty path marks the record as the root. "until" is left out while distance is 2, so its
    // check must not run on the default.
    ASSERT_TRUE(kGadget.Read(r, Json::parse(R"({"name": "a", "count": 9, "shiny": true, "size": [1, 2, 3],
                                             "tint": [0, 0.5, 1, 1], "distance": 2, "offset": -1,
                                             "steps": [{"time": 1}, {"time": 4}], "lift": {"height": 2}})"),
                             "", full))
        << r.error();
    EXPECT_EQ(full.name, "a");
    EXPECT_EQ(full.count, 9);
    EXPECT_TRUE(full.shiny);
    EXPECT_EQ(full.size, glm::vec3(1, 2, 3));
    ASSERT_TRUE(full.tint.has_value());
    EXPECT_EQ(*full.tint, glm::vec4(0, 0.5f, 1, 1));
    EXPECT_EQ(full.at.distance, 2.f);
    EXPECT_EQ(full.at.offset, -1.f);
    ASSERT_EQ(full.steps.size(), 2u);
    EXPECT_EQ(full.steps[1].time, 4.f);
    EXPECT_EQ(full.lift, 2.f);

    Gadget least;
    // The same reader can serve again because the first read left no fault in it. Zero is the
    // lowest distance allowed, as AtLeast includes its bound.
    ASSERT_TRUE(kGadget.Read(r, Json::parse(R"({"name": "b", "distance": 0})"), "", least)) << r.error();
    EXPECT_EQ(least.count, 3);
    EXPECT_EQ(least.scale, 1.f);
    EXPECT_EQ(least.size, glm::vec3(1.f));
    EXPECT_FALSE(least.tint.has_value());
    EXPECT_TRUE(least.steps.empty());
}

}  // namespace
