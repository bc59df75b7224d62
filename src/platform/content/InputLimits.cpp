#include "platform/content/InputLimits.h"

namespace engine {

InputLimits InputLimits::Content() {
    InputLimits l;
    l.fileBytes = std::uintmax_t(4) << 20;
    l.depth = 32;
    l.members = 256;
    l.items = 4096;
    l.values = std::size_t(1) << 18;
    l.stringBytes = 256;
    l.keyBytes = 64;
    return l;
}

InputLimits InputLimits::RemoteConfig() {
    // Read inside the SDK's frame tick: at these sizes the costliest file that passes reads and
    // overlays in about a millisecond (bench/RemoteConfigBench.cpp), so no frame is lost to it
    // and no worker thread is needed. The shipped defaults are a few hundred bytes.
    InputLimits l;
    l.fileBytes = std::uintmax_t(64) << 10;
    l.depth = 16;
    l.members = 512;
    l.items = 512;
    l.values = 4096;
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
