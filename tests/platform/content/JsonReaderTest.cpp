/*
 * Checks the reader that turns JSON values into C++ ones and words the message when it can't. Most
 * of the work is in a table: each case pairs a JSON text with a function that performs one read,
 * and a single test compares the result, the message and the reader's ok state. Each case gets a
 * fresh reader, because a reader keeps its first fault. Separate tests cover what needs a
 * different setup: a reader with no file name, one with a tighter number range, and a real file
 * above the size limit.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "platform/content/InputLimits.h"
#include "platform/content/JsonReader.h"

using engine::JsonReader;
using Json = nlohmann::ordered_json;

namespace {

constexpr auto kOptional = JsonReader::Optional;

using Read = std::function<bool(JsonReader&, const Json&)>;

// The usual reads: the field "v" of the root, as each kind.
bool AsNumber(JsonReader& r, const Json& j) {
    // Left unset on purpose of the check: callers look at the result and the message, and the
    // value is dropped.
    float f;
    return r.Number(j, "", "v", f);
}
bool AsInteger(JsonReader& r, const Json& j) {
    int i;
    return r.Integer(j, "", "v", i);
}
bool AsBool(JsonReader& r, const Json& j) {
    bool b;
    return r.Bool(j, "", "v", b);
}
bool AsText(JsonReader& r, const Json& j) {
    std::string s;
    return r.Text(j, "", "v", s);
}

// One read and its outcome. The function gets the reader and the parsed root, so a case may chain
// several reads or also test the value it got.
struct ReaderCase {
    const char* name;
    const char* json;
    Read read;
    const char* error;  // the whole message; empty when the read passes
};
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// One read of `json` through a reader of "f.json" each.
const ReaderCase kReaderCases[] = {
    // Paths: fields join with '.', items with [i]; the root has no path of its own.
    {"NestedPath", R"({"a": {"b": [1, {"c": "x"}]}})",
     [](JsonReader& r, const Json& j) {
         // The reader can't tell where a value sits in the file, so the caller builds the path
         // beside the lookup. Field gives "a.b", Item makes it "a.b[1]", and the read adds ".c".
         // The lookups need keys that exist, since operator[] on a const JSON object can't insert
         // a missing one.
         int c = 0;
         return r.Integer(j["a"]["b"][1], JsonReader::Item(JsonReader::Field("a", "b"), 1), "c", c);
     },
     "f.json: a.b[1].c: expected a whole number, not a string"},
    {"RootHasNoPath", "[1]", [](JsonReader& r, const Json& j) { return r.Object(j, ""); },
     "f.json: expected an object, not an array"},
    // Every kind is named in the message.
    {"KindNumber", R"({"v": 1})", AsText, "f.json: v: expected a string, not a number"},
    {"KindString", R"({"v": "1"})", AsBool, "f.json: v: expected true or false, not a string"},
    {"KindBoolean", R"({"v": true})", AsNumber, "f.json: v: expected a number, not a boolean"},
    {"KindNull", R"({"v": null})", AsInteger, "f.json: v: expected a whole number, not null"},
    {"KindObject", R"({"v": {}})",
     [](JsonReader& r, const Json& j) { return r.Array(j, "", "v", kOptional); },
     "f.json: v: expected an array, not an object"},
    {"KindArray", R"({"v": []})", [](JsonReader& r, const Json& j) { return r.Object(j["v"], "v"); },
     "f.json: v: expected an object, not an array"},
    // Numbers: the whole-number check quotes the number; neither kind may leave its range.
    {"FractionForWholeNumber", R"({"v": 2.5})", AsInteger, "f.json: v: expected a whole number, not 2.5"},
    {"WholeNumberTooLarge", R"({"v": 2147483648})", AsInteger, "f.json: v: the number is out of range"},
    {"UnsignedThatWouldWrap", R"({"v": 18446744073709551615})", AsInteger,
     "f.json: v: the number is out of range"},
    {"SmallestWholeNumber", R"({"v": -2147483648})",
     [](JsonReader& r, const Json& j) {
         // The smallest int is written as a subtraction because 2147483648 doesn't fit an int, so
         // negating that literal would give a wider type.
         int i = 0;
         return r.Integer(j, "", "v", i) && i == -2147483647 - 1;
     },
     ""},
    {"NumberBeyondAFloat", R"({"v": -1e39})", AsNumber, "f.json: v: the number is out of range"},
    {"VectorOfTheWrongSize", R"({"v": [1, 2]})",
     [](JsonReader& r, const Json& j) {
         glm::vec3 v;
         return r.Vec3(j, "", "v", v);
     },
     "f.json: v: expected an array of 3 numbers"},
    {"VectorNamesTheBadElement", R"({"v": [1, 2, "3", 4]})",
     [](JsonReader& r, const Json& j) {
         glm::vec4 v;
         return r.Vec4(j, "", "v", v);
     },
     "f.json: v[2]: expected a number, not a string"},
    // Text.
    {"EmptyText", R"({"v": ""})", AsText, "f.json: v: must not be empty"},
    {"EmptyTextWhereAllowed", R"({"v": ""})",
     [](JsonReader& r, const Json& j) {
         // The old text shows that an allowed empty string is stored, and not treated like a field
         // that was left out.
         std::string s = "old";
         return r.Text(j["v"], "v", s, true) && s.empty();
     },
     ""},
    // Missing fields.
    {"MissingRequired", R"({"a": {}})",
     [](JsonReader& r, const Json& j) {
         float f;
         return r.Number(j["a"], "a", "b", f);
     },
     "f.json: a.b: missing"},
    {"OptionalLeftOut", R"({})",
     [](JsonReader& r, const Json& j) {
         // An optional field that is missing counts as a passed read and leaves the vector at 7.
         // Get must then yield something false without recording a fault, because the test also
         // expects an empty message.
         glm::vec2 v(7.f);
         return r.Vec2(j, "", "v", v, kOptional) && v == glm::vec2(7.f) && !r.Get(j, "", "v", kOptional);
     },
     ""},
    // Only the first fault is kept.
    {"FirstFaultWins", R"({"v": "x"})",
     [](JsonReader& r, const Json& j) { return AsNumber(r, j) || AsBool(r, j) || r.Fail("c", "late"); },
     "f.json: v: expected a number, not a string"},
};

class JsonReaderCases : public ::testing::TestWithParam<ReaderCase> {};

// Checks three signs of failure together, so that the returned flag, the message and ok() can't
// drift apart.
TEST_P(JsonReaderCases, ReadsOrNamesTheFault) {
    const ReaderCase& c = GetParam();
    JsonReader r("f.json");
    const Json json = Json::parse(c.json);
    const bool passed = c.read(r, json);
    EXPECT_EQ(passed, std::string(c.error).empty()) << r.error();
    EXPECT_EQ(r.error(), c.error);
    EXPECT_EQ(r.ok(), std::string(c.error).empty());
}

INSTANTIATE_TEST_SUITE_P(Table, JsonReaderCases, ::testing::ValuesIn(kReaderCases),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) {
                             return std::string(info.param.name);
                         });

// With no file name the message begins at the path, and with no path either it is the bare text.
// The second reader is needed because the first already holds a fault.
TEST(JsonReader, MessagesWithoutAFileStartAtThePath) {
    JsonReader r;
    float f = 0.f;
    EXPECT_FALSE(r.Number(Json::parse(R"({"v": "x"})"), "setup", "v", f));
    EXPECT_EQ(r.error(), "setup.v: expected a number, not a string");
    JsonReader root;
    root.Fail("", "broken");
    EXPECT_EQ(root.error(), "broken");
}

// The second constructor argument bounds the size of a number. The same 2e6 passes with the
// default bound and fails with 1e6.
TEST(JsonReader, AReaderOfTighterRangeRefusesWhatTheDefaultTakes) {
    const Json json = Json::parse(R"({"v": [1, 2e6, 3]})");
    glm::vec3 v(0.f);
    JsonReader wide("f.json");
    EXPECT_TRUE(wide.Vec3(json, "", "v", v)) << wide.error();
    EXPECT_EQ(v.y, 2e6f);

    JsonReader tight("f.json", 1e6);
    // The first element, 1, is within range and is read before the fault at index 1. The vector
    // must still be 5 throughout, so elements can't be written straight into the caller's vector.
    glm::vec3 kept(5.f);
    EXPECT_FALSE(tight.Vec3(json, "", "v", kept));
    EXPECT_EQ(tight.error(), "f.json: v[1]: the number is out of range");
    EXPECT_EQ(kept, glm::vec3(5.f)) << "a refused vector changes nothing";
}

TEST(JsonReader, AFileTooLargeToBeContentIsRefusedUnread) {
    namespace fs = std::filesystem;
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer and not
    // the path object.
    std::string pattern = (fs::temp_directory_path() / "json-reader-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern, file = dir / "huge.json";
    // The temporary stream closes at the end of this statement, so the two bytes are in the file
    // before Open looks at it.
    std::ofstream(file) << "{}";
    JsonReader fits(file.string());
    // Opening the small file first shows that the later refusal comes from the size and not from
    // the path or the content.
    EXPECT_TRUE(fits.Open(file).has_value()) << fits.error();
    // Sparse: the size is there without the bytes being written.
    const auto largest = engine::InputLimits::Content().fileBytes;
    // One byte over the limit is the smallest size that must be refused. The message has to quote
    // both this size and the limit.
    fs::resize_file(file, largest + 1);
    JsonReader r(file.string());
    EXPECT_FALSE(r.Open(file).has_value());
    EXPECT_EQ(r.error(), file.string() + ": " + std::to_string(largest + 1) + " bytes is larger than the " +
                             std::to_string(largest) + " a file of this kind may be");
    fs::remove_all(dir);
}

}  // namespace
