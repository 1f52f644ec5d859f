#pragma once
// Numbers on the device link travel most significant byte first. These helpers
// convert between values and their bytes in that order.
#include <cstdint>

namespace vrx {

void SplitWord(uint16_t value, uint8_t& high, uint8_t& low);
void SplitDword(uint32_t value, uint8_t& b3, uint8_t& b2, uint8_t& b1, uint8_t& b0);
// The float's IEEE-754 single bit pattern, no scaling.
void SplitFloat(float value, uint8_t& b3, uint8_t& b2, uint8_t& b1, uint8_t& b0);
uint16_t MakeWord(uint8_t high, uint8_t low);
uint32_t MakeDword(uint8_t b3, uint8_t b2, uint8_t b1, uint8_t b0);
float MakeFloat(uint8_t b3, uint8_t b2, uint8_t b1, uint8_t b0);

// Little-endian helpers for the program's own files (settings, set-up files,
// the data-file header).
uint16_t ReadLe16(const uint8_t* p);
uint32_t ReadLe32(const uint8_t* p);
float ReadLeFloat(const uint8_t* p);
double ReadLeDouble(const uint8_t* p);
void WriteLe16(uint8_t* p, uint16_t v);
void WriteLe32(uint8_t* p, uint32_t v);
void WriteLeFloat(uint8_t* p, float v);
void WriteLeDouble(uint8_t* p, double v);

} // namespace vrx
