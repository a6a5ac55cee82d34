/*
 * Each Put and Get pair stores an integer low byte first at a raw pointer, so a value written by a
 * Put function reads back unchanged through the matching Get function, whatever the host's byte
 * order. Signed and floating-point values go through the unsigned type of the same width, which
 * keeps their exact bit pattern.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace zel {

// Field-by-field little-endian access to byte records (files, instrument frames), so that
// no record ever depends on the compiler's struct layout or padding.
inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutU64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutI32(uint8_t* p, int32_t v) {
  PutU32(p, static_cast<uint32_t>(v));
}
inline void PutI64(uint8_t* p, int64_t v) {
  PutU64(p, static_cast<uint64_t>(v));
}
inline void PutF64(uint8_t* p, double v) {
  // The double's bit pattern is stored, not a converted number.
  PutU64(p, std::bit_cast<uint64_t>(v));
}

inline uint16_t GetU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t GetU32(const uint8_t* p) {
  uint32_t v = 0;
  // Builds the value from the highest byte down, so the bytes 01 00 00 00 give 1.
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
inline uint64_t GetU64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
inline int32_t GetI32(const uint8_t* p) {
  return static_cast<int32_t>(GetU32(p));
}
inline int64_t GetI64(const uint8_t* p) {
  return static_cast<int64_t>(GetU64(p));
}
inline double GetF64(const uint8_t* p) {
  return std::bit_cast<double>(GetU64(p));
}

}  // namespace zel
