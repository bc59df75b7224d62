/*
 * Turns parsed JSON values into plain C++ ones, testing kind and range before anything is stored.
 * The keyed readers look a field up through Get, add its key to the path and hand the value to the
 * check of the same name, which calls Fail when something is wrong. Fail writes the one error
 * string they share, and ok() is simply whether that is still empty. Nothing empties it again, so
 * one reader serves one file.
 */
#include "platform/content/JsonReader.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "platform/content/BoundedJson.h"
#include "platform/content/InputLimits.h"

namespace engine {

JsonReader::JsonReader(std::string file, double largest) : _file(std::move(file)), _largest(largest) {}

bool JsonReader::Fail(const std::string& path, const std::string& message) {
    if (!_error.empty()) return false;  // the first fault is the one worth reading
    if (!_file.empty()) _error = _file + ": ";
    // Paths and messages quote the file; a huge key or text must not become a huge line.
    if (!path.empty()) _error += InputLimits::Excerpt(path, 160) + ": ";
    _error += InputLimits::Excerpt(message, 600);
    return false;
}

std::optional<JsonReader::Json> JsonReader::Open(const std::filesystem::path& file) {
    std::string error;
    auto json = BoundedJson::ReadFile(file, InputLimits::Content(), error);
    // The message from BoundedJson goes in as it stands, since it names the file already and Fail
    // would put the name there twice. Testing ok() keeps an earlier fault in place.
    if (!json && ok()) _error = error;
    return json;
}

// At the top level the path is empty and the key stands alone, with no dot before it. Nested calls
// build the full place: Field(Item("road", 2), "width") gives "road[2].width".
std::string JsonReader::Field(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string JsonReader::Item(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

std::string JsonReader::Kind(const Json& value) {
    if (value.is_number()) return "a number";
    if (value.is_string()) return "a string";
    if (value.is_boolean()) return "a boolean";
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    // Null is the one kind of JSON text left once the others are ruled out.
    return "null";
}

bool JsonReader::Object(const Json& value, const std::string& at) {
    if (!value.is_object()) return Fail(at, "expected an object, not " + Kind(value));
    return true;
}

bool JsonReader::Array(const Json& value, const std::string& at) {
    if (!value.is_array()) return Fail(at, "expected an array, not " + Kind(value));
    return true;
}

bool JsonReader::Number(const Json& value, const std::string& at, float& out) {
    if (!value.is_number()) return Fail(at, "expected a number, not " + Kind(value));
    const double d = value.get<double>();
    // A NaN compares false with any limit, so the range test alone would let it by. With the
    // default limit the cast below also stays within float, whose largest value is about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > _largest) return Fail(at, "the number is out of range");
    out = static_cast<float>(d);
    return true;
}

bool JsonReader::Integer(const Json& value, const std::string& at, int& out) {
    // A number is quoted by its own text, so 2.5 is reported as 2.5. The test is on how the value
    // is stored, so 2.0 is refused too.
    if (!value.is_number_integer())
        return Fail(at, "expected a whole number, not " + (value.is_number() ? value.dump() : Kind(value)));
    // An unsigned number past the signed range would wrap to a small one when read as signed.
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                          : value.get<long long>() >= INT_MIN && value.get<long long>() <= INT_MAX;
    // 2147483647 passes and 2147483648 does not; on the negative side -2147483648 is the last to
    // pass. The cast below therefore loses nothing.
    if (!fits) return Fail(at, "the number is out of range");
    out = static_cast<int>(value.get<long long>());
    return true;
}

bool JsonReader::Bool(const Json& value, const std::string& at, bool& out) {
    if (!value.is_boolean()) return Fail(at, "expected true or false, not " + Kind(value));
    out = value.get<bool>();
    return true;
}

bool JsonReader::Text(const Json& value, const std::string& at, std::string& out, bool allowEmpty) {
    if (!value.is_string()) return Fail(at, "expected a string, not " + Kind(value));
    const auto& text = value.get_ref<const std::string&>();
    if (!allowEmpty && text.empty()) return Fail(at, "must not be empty");
    out = text;
    return true;
}

bool JsonReader::Numbers(const Json& value, const std::string& at, std::span<float> out) {
    if (!value.is_array() || value.size() != out.size())
        return Fail(at, "expected an array of " + std::to_string(out.size()) + " numbers");
    // This pass only checks, so [1, 2, "x"] fails at index 2 with `out` still untouched. Writing
    // waits for the second pass.
    for (std::size_t i = 0; i < out.size(); ++i) {
        float checked;
        if (!Number(value[i], Item(at, i), checked)) return false;
    }
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(value[i].get<double>());
    return true;
}

// The pointer leads into `object` and is good only while that is neither changed nor destroyed. A
// value that is not an object has no fields, so Get reports a required one as missing.
const JsonReader::Json* JsonReader::Find(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const JsonReader::Json* JsonReader::Get(const Json& object, const std::string& path, std::string_view key,
                                        Need need) {
    const Json* value = Find(object, key);
    if (!value && need == Required) Fail(Field(path, key), "missing");
    return value;
}

bool JsonReader::Number(const Json& object, const std::string& path, std::string_view key, float& out,
                        Need need) {
    const Json* value = Get(object, path, key, need);
    // A field given as null is present, so it goes to the check and fails there even when
    // optional. An absent one is decided by `need` alone, and Get has already recorded the fault
    // if it was required.
    return value ? Number(*value, Field(path, key), out) : need == Optional;
}

bool JsonReader::Integer(const Json& object, const std::string& path, std::string_view key, int& out,
                         Need need) {
    const Json* value = Get(object, path, key, need);
    return value ? Integer(*value, Field(path, key), out) : need == Optional;
}

bool JsonReader::Bool(const Json& object, const std::string& path, std::string_view key, bool& out,
                      Need need) {
    const Json* value = Get(object, path, key, need);
    return value ? Bool(*value, Field(path, key), out) : need == Optional;
}

bool JsonReader::Text(const Json& object, const std::string& path, std::string_view key, std::string& out,
                      Need need) {
    const Json* value = Get(object, path, key, need);
    // allowEmpty keeps its default here, so "" is a fault even in an optional field.
    return value ? Text(*value, Field(path, key), out) : need == Optional;
}

template <int N>
bool JsonReader::Vector(const Json& object, const std::string& path, std::string_view key,
                        glm::vec<N, float>& out, Need need) {
    const Json* value = Get(object, path, key, need);
    if (!value) return need == Optional;
    float read[N];
    // Numbers insists on exactly N elements, and the vector is written only after all of them have
    // passed.
    if (!Numbers(*value, Field(path, key), read)) return false;
    for (int i = 0; i < N; ++i) out[i] = read[i];
    return true;
}

bool JsonReader::Vec2(const Json& object, const std::string& path, std::string_view key, glm::vec2& out,
                      Need need) {
    return Vector<2>(object, path, key, out, need);
}

bool JsonReader::Vec3(const Json& object, const std::string& path, std::string_view key, glm::vec3& out,
                      Need need) {
    return Vector<3>(object, path, key, out, need);
}

bool JsonReader::Vec4(const Json& object, const std::string& path, std::string_view key, glm::vec4& out,
                      Need need) {
    return Vector<4>(object, path, key, out, need);
}

const JsonReader::Json* JsonReader::Array(const Json& object, const std::string& path, std::string_view key,
                                          Need need) {
    const Json* value = Get(object, path, key, need);
    // Null stands both for an optional field left out and for a value of the wrong kind. A caller
    // tells them apart by ok(), which turns false for the second.
    if (value && !Array(*value, Field(path, key))) return nullptr;
    return value;
}

}  // namespace engine
