/*
 * Reads typed fields from one JSON object and keeps only the first error, together with the path
 * of the field. The reads go through Find, which does nothing once an error is set and otherwise
 * notes the name, so a caller can make its reads in a row and check for an error at the end.
 * Finish belongs after the last read, because it treats a name not noted by then as unknown. Adopt
 * takes over the error of a reader used for a nested object.
 */
#include "character/SetupReader.h"

#include <algorithm>
#include <cmath>

SetupReader::SetupReader(const nlohmann::ordered_json& object, std::string path)
    : _object(object), _path(std::move(path)) {
    // This error also stops Find, so no later read looks for fields in a value that is not an
    // object.
    if (!_object.is_object()) Fail("", std::string("expected an object, got ") + _object.type_name());
}

// The path "zone" and the field "speed" give "zone.speed"; when one of them is empty, the other
// stands without a dot.
std::string SetupReader::PathOf(std::string_view field) const {
    if (_path.empty()) return std::string(field);
    if (field.empty()) return _path;
    return _path + "." + std::string(field);
}

void SetupReader::Fail(std::string_view field, std::string_view problem) {
    if (!_error.empty()) return;  // the first fault is the one worth reading
    const std::string where = PathOf(field);
    _error = (where.empty() ? std::string() : where + ": ") + std::string(problem);
}

const nlohmann::ordered_json* SetupReader::Find(const char* field, bool required) {
    if (!ok()) return nullptr;
    // Noted before the lookup, whether or not the field is there; an absent name does no harm,
    // since Finish walks only the names in the object.
    _read.emplace_back(field);
    auto it = _object.find(field);
    if (it == _object.end()) {
        // An absent optional field is no error: the null result makes the caller leave its `out`
        // as it was, default included.
        if (required) Fail(field, "missing");
        return nullptr;
    }
    return &*it;
}

void SetupReader::Required(const char* field, float& out) {
    if (const nlohmann::ordered_json* value = Find(field, true)) ReadFloat(field, *value, out);
}

void SetupReader::Optional(const char* field, float& out) {
    if (const nlohmann::ordered_json* value = Find(field, false)) ReadFloat(field, *value, out);
}

void SetupReader::ReadFloat(const char* field, const nlohmann::ordered_json& value, float& out) {
    if (!value.is_number()) {
        Fail(field, std::string("expected a number, got ") + value.type_name());
        return;
    }
    const double d = value.get<double>();
    // The test is made on the narrowed value, because 1e39 is finite as a double but infinite as a
    // float.
    if (!std::isfinite(static_cast<float>(d))) {
        Fail(field, "expected a finite number");
        return;
    }
    out = static_cast<float>(d);
}

void SetupReader::Optional(const char* field, int& out) {
    const nlohmann::ordered_json* value = Find(field, false);
    if (!value) return;
    // A value written as 3.0 is stored as a floating-point number and is refused here, although it
    // is whole.
    if (!value->is_number_integer()) {
        Fail(field, std::string("expected a whole number, got ") + value->type_name());
        return;
    }
    const auto v = value->get<long long>();
    // The range is tested on the wide value before narrowing, so 2147483648 is reported instead of
    // turning into another number.
    if (v < -2147483648LL || v > 2147483647LL) {
        Fail(field, "out of range");
        return;
    }
    out = static_cast<int>(v);
}

void SetupReader::Optional(const char* field, bool& out) {
    const nlohmann::ordered_json* value = Find(field, false);
    if (!value) return;
    // The numbers 0 and 1 are not taken for false and true.
    if (!value->is_boolean()) {
        Fail(field, std::string("expected true or false, got ") + value->type_name());
        return;
    }
    out = value->get<bool>();
}

void SetupReader::Optional(const char* field, glm::vec3& out) {
    const nlohmann::ordered_json* value = Find(field, false);
    if (!value) return;
    if (!value->is_array() || value->size() != 3) {
        Fail(field, "expected [x, y, z]");
        return;
    }
    // Filled aside and copied at the end, so a bad third component does not leave `out` half
    // changed.
    glm::vec3 v;
    for (int i = 0; i < 3; ++i) {
        const auto& c = (*value)[static_cast<std::size_t>(i)];
        if (!c.is_number() || !std::isfinite(c.get<float>())) {
            Fail(field, "expected [x, y, z] of finite numbers");
            return;
        }
        v[i] = c.get<float>();
    }
    out = v;
}

// A null result has two meanings: an optional field that is absent, or an error. The caller tells
// them apart with ok().
const nlohmann::ordered_json* SetupReader::Object(const char* field, bool required) {
    const nlohmann::ordered_json* value = Find(field, required);
    if (value && !value->is_object()) {
        Fail(field, std::string("expected an object, got ") + value->type_name());
        return nullptr;
    }
    return value;
}

void SetupReader::Finish() {
    if (!ok()) return;
    // ordered_json keeps the order of the text, so the field reported is the first unknown one as
    // written.
    for (auto it = _object.begin(); it != _object.end(); ++it) {
        if (std::find(_read.begin(), _read.end(), it.key()) != _read.end()) continue;
        Fail(it.key(), "unknown field");
        return;
    }
}

void SetupReader::Adopt(const SetupReader& nested) {
    // An error already held here wins. Otherwise the nested text is taken as it stands, without
    // this reader's path in front, so the nested reader needs the full path from the start.
    if (_error.empty() && !nested.ok()) _error = nested.error();
}
