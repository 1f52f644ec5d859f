#pragma once
// Decimal digits written straight into a caller's buffer, for the exports
// that write millions of numbers: no string is made per number.
#include <array>
#include <cstring>

namespace vrx {

// "00" .. "99", the two digits of each number below 100.
inline constexpr std::array<char, 200> TwoDigitTable = [] {
    std::array<char, 200> t{};
    for (int k = 0; k < 100; ++k) {
        t[static_cast<size_t>(2 * k)] = static_cast<char>('0' + k / 10);
        t[static_cast<size_t>(2 * k + 1)] = static_cast<char>('0' + k % 10);
    }
    return t;
}();

// Two digits of a number below 100, with a leading zero.
inline char* PutTwoDigits(char* p, unsigned value) {
    std::memcpy(p, TwoDigitTable.data() + 2 * value, 2);
    return p + 2;
}

// Decimal digits of a number below 10000, unpadded.
inline char* PutSmall(char* p, unsigned value) {
    if (value >= 100) {
        if (value >= 1000)
            p = PutTwoDigits(p, value / 100);
        else
            *p++ = static_cast<char>('0' + value / 100);
        return PutTwoDigits(p, value % 100);
    }
    if (value >= 10)
        return PutTwoDigits(p, value);
    *p++ = static_cast<char>('0' + value);
    return p;
}

} // namespace vrx
