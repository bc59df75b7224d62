#include "elements/SubtractiveRandom.h"

#include <limits>

namespace {

// The sequence is defined over 32-bit words that wrap; a seed far from the level numbers the game
// uses can step outside the modulus, and must then wrap the same way everywhere.
std::int32_t Sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t Add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

SubtractiveRandom::SubtractiveRandom(std::int32_t seed) {
    const std::int32_t t =
        seed == std::numeric_limits<std::int32_t>::min() ? kModulus : (seed < 0 ? -seed : seed);
    std::int32_t mj = Sub(161803398, t);
    _state[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        const int ii = (21 * i) % 55;
        _state[ii] = mk;
        mk = Sub(mj, mk);
        if (mk < 0) mk = Add(mk, kModulus);
        mj = _state[ii];
    }
    for (int pass = 0; pass < 4; ++pass) {
        for (int i = 1; i < 56; ++i) {
            _state[i] = Sub(_state[i], _state[1 + (i + 30) % 55]);
            if (_state[i] < 0) _state[i] = Add(_state[i], kModulus);
        }
    }
    _inext = 0;
    _inextp = 21;
}

std::int32_t SubtractiveRandom::Next() {
    if (++_inext >= 56) _inext = 1;
    if (++_inextp >= 56) _inextp = 1;
    std::int32_t r = Sub(_state[_inext], _state[_inextp]);
    if (r == kModulus) r = kModulus - 1;
    if (r < 0) r = Add(r, kModulus);
    _state[_inext] = r;
    return r;
}

double SubtractiveRandom::NextDouble() { return Next() * (1.0 / kModulus); }
