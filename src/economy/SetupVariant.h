#pragma once
#include <cstddef>
#include <string_view>

// Which of several curve variants is in force. The remote configuration names it by index and may
// name one this build does not have: then the last variant is used, and the log says so once for
// each wrong index, not on every one of the many reads a frame makes.
class SetupVariant {
public:
    // The index to use among `count` variants (count > 0); `setting` names the remote setting.
    static std::size_t Pick(std::string_view setting, int index, std::size_t count);
};
