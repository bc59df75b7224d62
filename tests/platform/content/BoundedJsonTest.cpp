/*
 * Feeds generated JSON texts to a parser that enforces limits while it reads. The helpers build
 * texts of an exact depth or count, so that tests can stand right at a limit or one past it. A
 * refused text gives no value and fills the error string with the place and the limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/content/BoundedJson.h"
#include "platform/content/InputLimits.h"

namespace {

using engine::BoundedJson;
using engine::InputLimits;

// Makes arrays within arrays, the innermost one empty. An object around them adds one more level.
std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Keys run from k0 to one below count, so they are distinct and the duplicate check stays out of
// the way.
std::string Members(std::size_t count) {
    std::string text = "{";
    for (std::size_t i = 0; i < count; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return text + "}";
}

std::string Items(std::size_t count) {
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) text += i ? ",0" : "0";
    return text + "]";
}

TEST(BoundedJson, RefusesWhatPassesALimitNamingThePlaceAndTheLimit) {
    const InputLimits limits = InputLimits::Content();
    struct Case {
        std::string name, text, error;  // the message is exactly this
    };
    const Case cases[] = {
        // Deep enough to overflow the stack of anything recursive that met the built value.
        {"60000 arrays deep", "{\"a\":" + Nested(60000) + "}",
         [] {
             // The outer object is level 1 and the array at "a" is level 2, so the array after 31
             // more indexes is level 33, the first one refused.
             std::string at = "a";
             for (int i = 0; i < 31; ++i) at += "[0]";
             return at + ": nested deeper than 32 arrays and objects";
         }()},
        {"a key twice", R"({"a": 1, "b": {"c": 1, "c": 2}})", "b.c: the key \"c\" is given twice"},
        {"a key twice at the top", R"({"a": 1, "b": 2, "a": 1})", "a: the key \"a\" is given twice"},
        {"too many members", Members(257), "k256: more than 256 members in one object"},
        {"too many items", "{\"pickups\":" + Items(4097) + "}",
         "pickups[4096]: more than 4096 items in one array"},
        {"a long text", "[\"" + std::string(257, 'x') + "\"]",
         "[0]: a text of 257 bytes (\"" + std::string(60, 'x') +
             "\xE2\x80\xA6\") is longer than the 256 allowed"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(BoundedJson::Parse(c.text, limits, error).has_value()) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(BoundedJson, MessagesQuoteOnlyAnExcerptOfAHugeKeyOrToken) {
    // One mebibyte, so an error that quoted the key or token whole would be far over the 300 bytes
    // allowed below.
    const std::string huge(1 << 20, 'k');
    const std::string cases[] = {
        "{\"" + huge + "\": 1}",  // a key past the limit
        "{\"" + huge,             // an unfinished text: the parser's own message quotes its last token
    };
    for (const std::string& text : cases) {
        std::string error;
        EXPECT_FALSE(BoundedJson::Parse(text, InputLimits::Content(), error).has_value());
        EXPECT_LT(error.size(), 300u) << error.substr(0, 300);
        // The ellipsis shows that the text was quoted and cut, not simply left out.
        EXPECT_NE(error.find("\xE2\x80\xA6"), std::string::npos) << error;
    }
}

TEST(BoundedJson, KeepsKeyOrderAndValuesWithinTheLimits) {
    std::string error;
    const auto json = BoundedJson::Parse(R"({"z": [1, 2.5, "t", null, true], "a": {"m": {}, "b": []}})",
                                         InputLimits::Content(), error);
    ASSERT_TRUE(json.has_value()) << error;
    // "z" stays ahead of "a", so keys keep the order of the text and are not sorted.
    EXPECT_EQ(json->dump(), R"({"z":[1,2.5,"t",null,true],"a":{"m":{},"b":[]}})");
    // Exactly at each limit still reads.
    for (const std::string& text : {"{\"a\":" + Nested(31) + "}", Members(256), Items(4096)})
        EXPECT_TRUE(BoundedJson::Parse(text, InputLimits::Content(), error).has_value()) << error;
}

TEST(BoundedJson, ManyKeysAreKeptInOrderAndFoundByKey) {
    // Appended behind the hash of keys, not through ordered_map's search: the order and lookup
    // must still be what ordered_json gives.
    InputLimits wide = InputLimits::RemoteConfig();
    // Raised well above the 100000 members in the text, so that the counts do not end the parse.
    wide.members = wide.values = 200000;
    std::string error;
    const auto json = BoundedJson::Parse(Members(100000), wide, error);
    ASSERT_TRUE(json.has_value()) << error;
    ASSERT_EQ(json->size(), 100000u);
    EXPECT_EQ(json->begin().key(), "k0");
    EXPECT_EQ(json->at("k99999").get<int>(), 99999);
    EXPECT_EQ(json->at("k54321").get<int>(), 54321);
}

TEST(BoundedJson, ExcerptCutsOnACharacterBoundary) {
    EXPECT_EQ(InputLimits::Excerpt("short"), "short");
    // 59 ASCII bytes then a two-byte letter straddling the cut: the letter goes whole.
    const std::string text = std::string(59, 'a') + "\xC3\xA9" + "tail";
    // An excerpt keeps at most 60 bytes. The letter takes bytes 60 and 61, and cutting between
    // them would leave broken UTF-8, so 59 bytes remain before the ellipsis.
    EXPECT_EQ(InputLimits::Excerpt(text), std::string(59, 'a') + "\xE2\x80\xA6");
}

}  // namespace
