#pragma once
#include <string>

// Lets a caller rewrite an old stored record before it is parsed (a migration).
class IDataResolver {
public:
    virtual ~IDataResolver() = default;
    // Returns true with the replacement in resolvedData when the record should be migrated.
    virtual bool Resolve(const std::string& data, std::string& resolvedData) = 0;
};
