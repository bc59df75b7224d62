#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

// Reads one object of a design-data file strictly: a field of the wrong type is an error, a
// required field must be there, and a field nobody reads is an error too, so a misspelt name
// never silently falls back to a default. Errors name the field by its path ("setup.speed").
class SetupReader {
public:
    SetupReader(const nlohmann::ordered_json& object, std::string path);

    bool ok() const { return _error.empty(); }
    const std::string& error() const { return _error; }

    void Required(const char* field, float& out);
    void Optional(const char* field, float& out);
    void Optional(const char* field, int& out);
    void Optional(const char* field, bool& out);
    void Optional(const char* field, glm::vec3& out);
    // The sub-object, or null (with an error when it is there but not an object).
    const nlohmann::ordered_json* Object(const char* field, bool required);
    // Fails when a field was not read by any call above; call it last.
    void Finish();
    // Takes over the first error of a nested reader.
    void Adopt(const SetupReader& nested);

    std::string PathOf(std::string_view field) const;

private:
    const nlohmann::ordered_json* Find(const char* field, bool required);
    void ReadFloat(const char* field, const nlohmann::ordered_json& value, float& out);
    void Fail(std::string_view field, std::string_view problem);

    const nlohmann::ordered_json& _object;
    std::string _path;
    std::string _error;
    std::vector<std::string> _read;  // names asked for so far
};
