#pragma once
#include <string>
#include <string_view>

// Item names are shown in capitals on the announcement panels, whatever case the catalogue uses.
class UpperCaseName {
public:
    UpperCaseName() = delete;
    // Latin letters only: every other byte, the parts of a multi-byte UTF-8 character among them,
    // is kept as it is, so a name in another script is shown unchanged rather than broken.
    static std::string Of(std::string_view name);
};
