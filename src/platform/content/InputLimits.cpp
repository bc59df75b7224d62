#include "platform/content/InputLimits.h"

namespace engine {

InputLimits InputLimits::Content() {
    InputLimits l;
    l.fileBytes = std::uintmax_t(4) << 20;
    l.depth = 32;
    l.members = 256;
    l.items = 4096;
    l.values = std::size_t(1) << 18;
    l.stringBytes = 1024;
    l.keyBytes = 64;
    return l;
}

InputLimits InputLimits::RemoteConfig() {
    InputLimits l;
    l.fileBytes = std::uintmax_t(256) << 10;
    l.depth = 16;
    l.members = 1024;
    l.items = 1024;
    l.values = 16384;
    l.stringBytes = 4096;
    l.keyBytes = 128;
    return l;
}

std::string InputLimits::Excerpt(std::string_view text, std::size_t keep) {
    if (text.size() <= keep) return std::string(text);
    std::size_t cut = keep;
    // Back up over continuation bytes so a multi-byte character is never split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "\xE2\x80\xA6";
}

}  // namespace engine
