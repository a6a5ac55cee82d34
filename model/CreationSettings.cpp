/*
 * Converts CreationSettings to and from its fixed 360-byte block through compile-time tables. Each
 * record type has a tuple of Field entries, each giving a byte offset and a member pointer.
 * kBlocks places each record at its offset in the block. ToBytes and FromBytes unfold kBlocks with
 * std::apply and fold expressions into WriteRecord and ReadRecord. Those pick the Put or Get
 * overload from each member's type. A static_assert checks at compile time that the tables tile
 * the block exactly, so a changed offset or field fails to build rather than corrupting files.
 */
#include "model/CreationSettings.h"

#include <tuple>
#include <type_traits>

#include "base/LittleEndian.h"

namespace zel {

namespace {

// One field of a packed record: its byte offset inside the record and the member it holds.
// The member's type gives the width: 8 bytes for int64 and double, 4 for int32 and a unit.
template <class Record, class Value>
struct Field {
  // Only types with a Put and a Get overload are allowed, so any other member type fails here with
  // a clear message.
  static_assert(std::is_same_v<Value, int64_t> || std::is_same_v<Value, double> ||
                std::is_same_v<Value, int32_t> || std::is_same_v<Value, TimeUnit>);
  // PackedBytes adds up this width. For TimeUnit it matches the four bytes Put writes only while
  // the enum's size is 4.
  static constexpr std::size_t kWidth = sizeof(Value);

  constexpr Field(std::size_t at, Value Record::*m) : offset(at), member(m) {}
  std::size_t offset;
  Value Record::*member;
};

// One record of the block: its byte offset, the member of CreationSettings and its fields.
template <class Record, class Fields>
struct Block {
  constexpr Block(std::size_t at, Record CreationSettings::*m, Fields f)
      : offset(at), member(m), fields(f) {}
  std::size_t offset;
  Record CreationSettings::*member;
  Fields fields;
};

// Offsets ignore natural alignment; for example, the doubles start at 36, so the struct's memory
// layout is not the file's and each field is copied on its own. Three int64 values (24 bytes),
// three units (12), three doubles (24) and two int32 values (8) make 68 bytes, which is where the
// rectangle record starts.
constexpr std::tuple kSine{
    Field{0, &SineSettings::period},      Field{8, &SineSettings::cycle},
    Field{16, &SineSettings::delay},      Field{24, &SineSettings::periodUnit},
    Field{28, &SineSettings::cycleUnit},  Field{32, &SineSettings::delayUnit},
    Field{36, &SineSettings::startPhase}, Field{44, &SineSettings::amplitude},
    Field{52, &SineSettings::offset},     Field{60, &SineSettings::repeatCount},
    Field{64, &SineSettings::phaseMode},
};

// Six int64 values make 48 bytes, six units 24, three doubles 24 and two int32 values 8, a total
// of 104. 68 + 104 = 172 is where the DC record starts.
constexpr std::tuple kRectangle{
    Field{0, &RectangleSettings::period},      Field{8, &RectangleSettings::t0},
    Field{16, &RectangleSettings::t1},         Field{24, &RectangleSettings::t2},
    Field{32, &RectangleSettings::t3},         Field{40, &RectangleSettings::t4},
    Field{48, &RectangleSettings::periodUnit}, Field{52, &RectangleSettings::t0Unit},
    Field{56, &RectangleSettings::t1Unit},     Field{60, &RectangleSettings::t2Unit},
    Field{64, &RectangleSettings::t3Unit},     Field{68, &RectangleSettings::t4Unit},
    Field{72, &RectangleSettings::voltage0},   Field{80, &RectangleSettings::voltage1},
    Field{88, &RectangleSettings::voltage2},   Field{96, &RectangleSettings::repeatCount},
    Field{100, &RectangleSettings::startMode},
};

constexpr std::tuple kDc{
    Field{0, &DcSettings::period},
    Field{8, &DcSettings::periodUnit},
    Field{12, &DcSettings::value},
};

// 8 + 4 + 8 + 8 = 28 bytes, so the exponential record starts at 192 + 28 = 220.
constexpr std::tuple kRamp{
    Field{0, &RampSettings::period},
    Field{8, &RampSettings::periodUnit},
    Field{12, &RampSettings::initialValue},
    Field{20, &RampSettings::finalValue},
};

constexpr std::tuple kExponential{
    Field{0, &ExponentialSettings::period},
    Field{8, &ExponentialSettings::timeConstant},
    Field{16, &ExponentialSettings::periodUnit},
    Field{20, &ExponentialSettings::timeConstantUnit},
    Field{24, &ExponentialSettings::initialValue},
    Field{32, &ExponentialSettings::finalValue},
};

constexpr std::tuple kNoise{
    Field{0, &NoiseSettings::period},
    Field{8, &NoiseSettings::periodUnit},
    Field{12, &NoiseSettings::amplitude},
};

constexpr std::tuple kModify{
    Field{0, &ModifySettings::copyPeriod},  Field{8, &ModifySettings::copyPeriodUnit},
    Field{12, &ModifySettings::operation},  Field{16, &ModifySettings::gain},
    Field{24, &ModifySettings::levelShift}, Field{32, &ModifySettings::upperLimit},
    Field{40, &ModifySettings::lowerLimit},
};

// 8 + 4 + 8 + 8 + 4 = 32 bytes, which ends the block at 328 + 32 = 360, equal to kBytes.
constexpr std::tuple kExternal{
    Field{0, &ExternalSettings::dataSampling},     Field{8, &ExternalSettings::dataSamplingUnit},
    Field{12, &ExternalSettings::amplitudeFactor}, Field{20, &ExternalSettings::offset},
    Field{28, &ExternalSettings::interpolation},
};

// The eight records in file order.
constexpr std::tuple kBlocks{
    Block{0, &CreationSettings::sine, kSine},
    Block{68, &CreationSettings::rectangle, kRectangle},
    Block{172, &CreationSettings::dc, kDc},
    Block{192, &CreationSettings::ramp, kRamp},
    Block{220, &CreationSettings::exponential, kExponential},
    Block{260, &CreationSettings::noise, kNoise},
    Block{280, &CreationSettings::modify, kModify},
    Block{328, &CreationSettings::external, kExternal},
};

// The bytes the fields cover, or 0 when a field does not start where the one before it
// ended (a gap or an overlap in a table).
template <class Fields>
constexpr std::size_t PackedBytes(const Fields& fields) {
  // The fold runs in tuple order, so fields must be listed by increasing offset; a field listed
  // out of order reads as a gap and the result is 0.
  std::size_t next = 0;
  bool packed = true;
  std::apply(
      [&](const auto&... f) {
        ((packed = packed && f.offset == next, next += std::remove_cvref_t<decltype(f)>::kWidth),
         ...);
      },
      fields);
  return packed ? next : 0;
}

template <class Blocks>
constexpr bool BlocksArePacked(const Blocks& blocks) {
  // A block whose own fields are not packed adds 0 and fails the check, and the blocks together
  // must reach exactly kBytes.
  std::size_t next = 0;
  bool packed = true;
  std::apply(
      [&](const auto&... b) {
        ((packed = packed && b.offset == next && PackedBytes(b.fields) != 0,
          next += PackedBytes(b.fields)),
         ...);
      },
      blocks);
  return packed && next == CreationSettings::kBytes;
}
static_assert(BlocksArePacked(kBlocks));

void Put(uint8_t* out, int64_t v) {
  PutI64(out, v);
}
void Put(uint8_t* out, double v) {
  PutF64(out, v);
}
void Put(uint8_t* out, int32_t v) {
  PutI32(out, v);
}
// A unit word keeps whatever value it was read with.
void Put(uint8_t* out, TimeUnit v) {
  PutI32(out, static_cast<int32_t>(v));
}

void Get(const uint8_t* in, int64_t& v) {
  v = GetI64(in);
}
void Get(const uint8_t* in, double& v) {
  v = GetF64(in);
}
void Get(const uint8_t* in, int32_t& v) {
  v = GetI32(in);
}
// Any int32 is taken as a unit, even one the enum does not name, so a round trip gives back the
// same word.
void Get(const uint8_t* in, TimeUnit& v) {
  v = static_cast<TimeUnit>(GetI32(in));
}

template <class Record, class Fields>
void WriteRecord(const Record& record, const Fields& fields, uint8_t* out) {
  // Field offsets are relative to the record, so out already points at the record's start in the
  // block.
  std::apply([&](const auto&... f) { (Put(out + f.offset, record.*f.member), ...); }, fields);
}

template <class Record, class Fields>
void ReadRecord(const uint8_t* in, const Fields& fields, Record& record) {
  std::apply([&](const auto&... f) { (Get(in + f.offset, record.*f.member), ...); }, fields);
}

}  // namespace

std::array<uint8_t, CreationSettings::kBytes> CreationSettings::ToBytes() const {
  std::array<uint8_t, kBytes> bytes{};
  std::apply(
      [&](const auto&... b) {
        (WriteRecord(this->*b.member, b.fields, bytes.data() + b.offset), ...);
      },
      kBlocks);
  return bytes;
}

CreationSettings CreationSettings::FromBytes(const std::array<uint8_t, kBytes>& bytes) {
  // s starts from the defaults, and then each field listed in the tables is overwritten from the
  // bytes.
  CreationSettings s;
  std::apply(
      [&](const auto&... b) { (ReadRecord(bytes.data() + b.offset, b.fields, s.*b.member), ...); },
      kBlocks);
  return s;
}

}  // namespace zel
