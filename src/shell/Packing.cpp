/*
 * Converts numbers to and from bytes in two ways: Split and Make functions take bytes highest
 * first, while the ReadLe and WriteLe functions work on little-endian memory, lowest byte at p[0].
 * Floats and doubles are carried as their exact bit patterns via std::bit_cast, never converted by
 * value.
 */
#include "shell/Packing.h"

#include <bit>
#include <cstring>

namespace vrx {

void SplitWord(uint16_t value, uint8_t& high, uint8_t& low) {
    high = static_cast<uint8_t>(value >> 8);
    low = static_cast<uint8_t>(value);
}

void SplitDword(uint32_t value, uint8_t& b3, uint8_t& b2, uint8_t& b1, uint8_t& b0) {
    b3 = static_cast<uint8_t>(value >> 24);
    b2 = static_cast<uint8_t>(value >> 16);
    b1 = static_cast<uint8_t>(value >> 8);
    b0 = static_cast<uint8_t>(value);
}

void SplitFloat(float value, uint8_t& b3, uint8_t& b2, uint8_t& b1, uint8_t& b0) {
    SplitDword(std::bit_cast<uint32_t>(value), b3, b2, b1, b0);
}

uint16_t MakeWord(uint8_t high, uint8_t low) {
    // The high byte goes to the top: 0x12 and 0x34 give 0x1234.
    return static_cast<uint16_t>(high << 8 | low);
}

uint32_t MakeDword(uint8_t b3, uint8_t b2, uint8_t b1, uint8_t b0) {
    return uint32_t(b3) << 24 | uint32_t(b2) << 16 | uint32_t(b1) << 8 | uint32_t(b0);
}

float MakeFloat(uint8_t b3, uint8_t b2, uint8_t b1, uint8_t b0) {
    return std::bit_cast<float>(MakeDword(b3, b2, b1, b0));
}

uint16_t ReadLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t ReadLe32(const uint8_t* p) {
    // MakeDword with the bytes reversed: memory 78 56 34 12 gives 0x12345678.
    return MakeDword(p[3], p[2], p[1], p[0]);
}
float ReadLeFloat(const uint8_t* p) {
    return std::bit_cast<float>(ReadLe32(p));
}
double ReadLeDouble(const uint8_t* p) {
    uint64_t v = 0;
    // Starts at the last byte so that p[7] ends in the top bits; p must point to at least 8 bytes,
    // as nothing here checks the length.
    for (int i = 7; i >= 0; --i)
        v = v << 8 | p[i];
    return std::bit_cast<double>(v);
}
void WriteLe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void WriteLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void WriteLeFloat(uint8_t* p, float v) {
    WriteLe32(p, std::bit_cast<uint32_t>(v));
}
void WriteLeDouble(uint8_t* p, double v) {
    auto u = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(u >> (8 * i));
}

} // namespace vrx
