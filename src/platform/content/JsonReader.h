#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Reads content and design-data files strictly and keeps the first thing wrong with one as
// "<file>: <path>: <what>", where the path is the value's place in the file ("road[2].width").
// A value of the wrong kind is an error and a required field must be there; records are read
// through a FieldTable, which also refuses a key nobody reads, so a misspelt field never quietly
// becomes its default. Nothing throws: every check answers false on a fault, and after the first
// fault the later ones change no message.
class JsonReader {
public:
    using Json = nlohmann::ordered_json;
    enum Need { Required, Optional };

    // Numbers beyond this either way are out of range: just inside what a float holds.
    static constexpr double kLargest = 3.0e38;

    // Messages begin with `file`; without one they begin with the path.
    explicit JsonReader(std::string file = {}, double largest = kLargest);

    bool ok() const { return _error.empty(); }
    const std::string& error() const { return _error; }
    // Keeps `message` about the value at `path` unless a fault came first. Always false, so a
    // loader can return it.
    bool Fail(const std::string& path, const std::string& message);

    // The file's JSON read within InputLimits::Content(), or nothing with the error naming the
    // file and the parse position or the limit it passed (a key given twice is one).
    std::optional<Json> Open(const std::filesystem::path& file);

    static std::string Field(const std::string& path, std::string_view key);  // "path.key"
    static std::string Item(const std::string& path, std::size_t index);      // "path[index]"
    // What a value is, for messages: "a number", "a string", "a boolean", "an object", ...
    static std::string Kind(const Json& value);

    // Checks of the value found at `at`; `out` changes only when the value passes.
    bool Object(const Json& value, const std::string& at);
    bool Array(const Json& value, const std::string& at);
    bool Number(const Json& value, const std::string& at, float& out);
    bool Integer(const Json& value, const std::string& at, int& out);
    bool Bool(const Json& value, const std::string& at, bool& out);
    bool Text(const Json& value, const std::string& at, std::string& out, bool allowEmpty = false);
    // An array of exactly out.size() numbers.
    bool Numbers(const Json& value, const std::string& at, std::span<float> out);

    // The field `key` of `object`, which stands at `path`: null when it is absent, which is a
    // fault when it is required.
    static const Json* Find(const Json& object, std::string_view key);
    const Json* Get(const Json& object, const std::string& path, std::string_view key, Need need);
    // The field, checked as its value above. An optional field left out passes and keeps `out`.
    bool Number(const Json& object, const std::string& path, std::string_view key, float& out,
                Need need = Required);
    bool Integer(const Json& object, const std::string& path, std::string_view key, int& out,
                 Need need = Required);
    bool Bool(const Json& object, const std::string& path, std::string_view key, bool& out,
              Need need = Required);
    bool Text(const Json& object, const std::string& path, std::string_view key, std::string& out,
              Need need = Required);
    bool Vec2(const Json& object, const std::string& path, std::string_view key, glm::vec2& out,
              Need need = Required);
    bool Vec3(const Json& object, const std::string& path, std::string_view key, glm::vec3& out,
              Need need = Required);
    bool Vec4(const Json& object, const std::string& path, std::string_view key, glm::vec4& out,
              Need need = Required);
    // The field when it is an array; null when it is absent or not one.
    const Json* Array(const Json& object, const std::string& path, std::string_view key, Need need);

private:
    template <int N>
    bool Vector(const Json& object, const std::string& path, std::string_view key, glm::vec<N, float>& out,
                Need need);

    std::string _file;
    double _largest;
    std::string _error;
};

}  // namespace engine
