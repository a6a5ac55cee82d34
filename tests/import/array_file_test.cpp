// Array files: NumPy .npy and .npz, MATLAB level 5 and raw samples, written here byte by
// byte from their formats and read back one column at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/ArrayFile.h"
#include "tests/ScratchFolder.h"
#include "tests/import/ArrayBytes.h"

namespace zel {
namespace {

using namespace testing_support;

// Reads one column into a buffer of `room` doubles and copies the reader's message out when asked.
// Columns are numbered from 1, as every case below shows. A failed read gives an empty vector. A
// loaded read is cut to `r.count`, so the zeros the buffer starts with never reach a comparison.
std::vector<double> Column(const ArrayFile& file, const std::string& name, uint64_t column,
                           std::string* message = nullptr, std::size_t room = 64) {
  std::vector<double> values(room);
  const ArrayReadResult r = file.Read(name, column, values);
  if (message) *message = r.message;
  if (!r.loaded) return {};
  values.resize(r.count);
  return values;
}

TEST(ArrayFile, NpyElementsOrdersAndHeaderVersions) {
  struct Case {
    const char* what;
    std::string bytes;
    uint64_t column;
    std::vector<double> expected;
  };
  // Each case gives the 1-based column to read. In "2-D C order", shape (3, 2) with 1, 10, 2, 20,
  // 3, 30 puts column 2 at indices 1, 3 and 5, giving 10, 20, 30. In ">i2 first column", shape (2,
  // 3) puts column 1 at indices 0 and 3, giving -1, -4. The "<f4" case expects 0.1 rounded to
  // float and widened back, because only the float was stored.
  const std::vector<Case> cases = {
      {"v1 <f8",
       Npy(1, '<', 'f', 8, "(4,)", false, {0.1, -2.5, 1e-300, 7}),
       1,
       {0.1, -2.5, 1e-300, 7}},
      {"v2 >f8",
       Npy(2, '>', 'f', 8, "(3,)", false, {1.0 / 3, -0.0, 9.75}),
       1,
       {1.0 / 3, -0.0, 9.75}},
      {"v3 <f4",
       Npy(3, '<', 'f', 4, "(3,)", false, {0.1, -1.25, 3}),
       1,
       {static_cast<double>(0.1f), -1.25, 3}},
      {">f4", Npy(1, '>', 'f', 4, "(2,)", false, {0.5, -8}), 1, {0.5, -8}},
      {"<i2 as stored",
       Npy(1, '<', 'i', 2, "(4,)", false, {-32768, -1, 0, 32767}),
       1,
       {-32768, -1, 0, 32767}},
      {">i4",
       Npy(1, '>', 'i', 4, "(3,)", false, {-2147483648.0, -7, 100000}),
       1,
       {-2147483648.0, -7, 100000}},
      {"<u2", Npy(1, '<', 'u', 2, "(3,)", false, {0, 1, 65535}), 1, {0, 1, 65535}},
      {"|i1", Npy(1, '|', 'i', 1, "(3,)", false, {-128, 5, 127}), 1, {-128, 5, 127}},
      {"a scalar", Npy(1, '<', 'f', 8, "()", false, {4.5}), 1, {4.5}},
      // Rows of (a, b): the second column is every second element.
      {"2-D C order", Npy(1, '<', 'f', 8, "(3, 2)", false, {1, 10, 2, 20, 3, 30}), 2, {10, 20, 30}},
      // Fortran order keeps each column together.
      {"2-D Fortran order",
       Npy(1, '<', 'f', 8, "(3, 2)", true, {1, 2, 3, 10, 20, 30}),
       2,
       {10, 20, 30}},
      {"2-D >i2 first column",
       Npy(1, '>', 'i', 2, "(2, 3)", false, {-1, 2, 3, -4, 5, 6}),
       1,
       {-1, -4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArrayFile file;
    // A .npy holds a single array, so it is reached by the empty name, and the bytes are passed
    // directly with an empty path.
    ASSERT_TRUE(file.Open(ArrayFileKind::Npy, "", c.bytes)) << file.Message();
    ASSERT_EQ(file.Arrays().size(), 1u);
    EXPECT_EQ(Column(file, "", c.column), c.expected);
  }
}

TEST(ArrayFile, NpyRefusesWhatItCannotRead) {
  // The last element loses one byte, so only 31 of the 32 data bytes that the (4,) <f8 header
  // promises are present.
  std::string cut = Npy(1, '<', 'f', 8, "(4,)", false, {1, 2, 3, 4});
  cut.resize(cut.size() - 1);
  const struct {
    const char* what;
    std::string bytes;
    const char* named;
  } cases[] = {
      {"complex", Npy(1, '<', 'c', 8, "(2,)", false, {}), "c8"},
      {"eight-byte integers", Npy(1, '<', 'i', 8, "(2,)", false, {1, 2}), "i8"},
      {"three dimensions", Npy(1, '<', 'f', 8, "(1, 1, 1)", false, {1}), "3"},
      {"data cut short", cut, "切れて"},
      {"version 4", std::string("\x93NUMPY\x04\x00", 8) + "\x10\x00{}", "ヘッダ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ArrayFile file;
    EXPECT_FALSE(file.Open(ArrayFileKind::Npy, "", c.bytes));
    EXPECT_NE(file.Message().find(c.named), std::string::npos) << file.Message();
  }
  // A column that is not there is named with the columns there are.
  ArrayFile file;
  // A (2, 2) array has two columns, so reading column 3 fails, and the message must contain the
  // fragment with the column count 2.
  ASSERT_TRUE(
      file.Open(ArrayFileKind::Npy, "", Npy(1, '<', 'f', 8, "(2, 2)", false, {1, 2, 3, 4})));
  std::string message;
  EXPECT_TRUE(Column(file, "", 3, &message).empty());
  EXPECT_NE(message.find("2 列"), std::string::npos) << message;
}

TEST(ArrayFile, NpzStoredAndDeflatedWithZip64Directory) {
  // Npy truncates each ramp value through int64 before storing it as i2. For example, i = 5 gives
  // 1.25, stored as 1. The largest value, 4999 × 0.25 = 1249.75, stored as 1249, fits in i2. The
  // 10000 data bytes give deflate something to compress.
  const std::string x = Npy(1, '<', 'f', 8, "(3,)", false, {1.5, 2.5, -3.5});
  std::vector<double> ramp;
  for (int i = 0; i < 5000; ++i) ramp.push_back(i * 0.25);
  const std::string y = Npy(1, '<', 'i', 2, "(5000,)", false, ramp);
  for (const bool deflate : {false, true}) {
    SCOPED_TRACE(deflate ? "deflated" : "stored");
    ArrayFile file;
    ASSERT_TRUE(file.Open(ArrayFileKind::Npz, "", Zip({{"x.npy", x}, {"y.npy", y}}, deflate)))
        << file.Message();
    ASSERT_EQ(file.Arrays().size(), 2u);
    // Array names are the member names without ".npy", in archive order.
    EXPECT_EQ(file.Arrays()[0].name, "x");
    EXPECT_EQ(file.Arrays()[1].name, "y");
    EXPECT_EQ(file.Arrays()[1].rows, 5000u);
    EXPECT_EQ(file.Arrays()[1].type, "i2");
    EXPECT_EQ(Column(file, "x", 1), (std::vector<double>{1.5, 2.5, -3.5}));
    // A room of 5000 holds every row. The default of 64 would stop the read early.
    const std::vector<double> read = Column(file, "y", 1, nullptr, 5000);
    ASSERT_EQ(read.size(), 5000u);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(read[i], static_cast<int>(i * 0.25)) << i;
    // Two arrays and no name: nothing is guessed; a wrong name lists the names.
    std::string message;
    // With two arrays, an empty name has no default.
    EXPECT_TRUE(Column(file, "", 1, &message).empty());
    EXPECT_TRUE(Column(file, "z", 1, &message).empty());
    EXPECT_NE(message.find("x, y"), std::string::npos) << message;
  }
  ArrayFile broken;
  // The local-header signature alone, with no valid archive behind it, must be refused.
  EXPECT_FALSE(broken.Open(ArrayFileKind::Npz, "", "PK\3\4 not an archive"));
  // A directory that claims a member of 2^40 bytes takes no memory for it.
  std::string huge = Zip({{"x.npy", x}}, false);
  const std::size_t field = huge.rfind(std::string("\x01\x00\x18\x00", 4));
  ASSERT_NE(field, std::string::npos);
  for (int i = 0; i < 8; ++i) huge[field + 4 + i] = i == 5 ? '\x01' : '\0';
  ArrayFile claimed;
  EXPECT_FALSE(claimed.Open(ArrayFileKind::Npz, "", huge));
}

// Five values into room for three: the read still counts as loaded, is flagged truncated, and
// keeps the first three.
TEST(ArrayFile, MoreValuesThanRoomLoadsTheFirst) {
  ArrayFile file;
  ASSERT_TRUE(
      file.Open(ArrayFileKind::Npy, "", Npy(1, '<', 'f', 8, "(5,)", false, {1, 2, 3, 4, 5})));
  std::vector<double> values(3);
  const ArrayReadResult r = file.Read("", 1, values);
  EXPECT_TRUE(r.loaded);
  EXPECT_TRUE(r.truncated);
  EXPECT_EQ(r.count, 3u);
  EXPECT_EQ(values, (std::vector<double>{1, 2, 3}));
}

TEST(ArrayFile, RawSamplesOfEachType) {
  std::string s16, s32, f32, f64;
  // Samples are headerless little-endian bytes. The casts to unsigned types keep the
  // two's-complement bit patterns of the negative values.
  for (int v : {-32768, -2, 0, 32767}) PutLittle(s16, static_cast<uint16_t>(v), 2);
  for (int64_t v : {-2147483648LL, 1LL, 2147483647LL}) PutLittle(s32, static_cast<uint32_t>(v), 4);
  for (double v : {0.5, -0.25}) PutLittle(f32, FloatBits(v, 4), 4);
  for (double v : {0.1, -1e9}) PutLittle(f64, FloatBits(v, 8), 8);
  const struct {
    RawSampleType type;
    std::string bytes;
    std::vector<double> expected;
  } cases[] = {
      {RawSampleType::S16le, s16, {-32768, -2, 0, 32767}},
      {RawSampleType::S32le, s32, {-2147483648.0, 1, 2147483647.0}},
      {RawSampleType::F32le, f32, {0.5, -0.25}},
      {RawSampleType::F64le, f64, {0.1, -1e9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(RawSampleTypeName(c.type)));
    ArrayFile file;
    ASSERT_TRUE(file.Open(ArrayFileKind::Raw, "", c.bytes, c.type)) << file.Message();
    EXPECT_EQ(Column(file, "", 1), c.expected);
    // A byte more is a partial sample, never read as one.
    ArrayFile partial;
    // One extra byte leaves a length that is not a multiple of the sample size. The message must
    // give the whole byte count, for example 9 for the four 16-bit samples.
    EXPECT_FALSE(partial.Open(ArrayFileKind::Raw, "", c.bytes + "x", c.type));
    EXPECT_NE(partial.Message().find(std::to_string(c.bytes.size() + 1)), std::string::npos);
  }
  RawSampleType type;
  // Only the names of supported types parse. "s16be" is rejected.
  EXPECT_TRUE(RawSampleTypeFromName("s16le", type));
  EXPECT_EQ(type, RawSampleType::S16le);
  EXPECT_FALSE(RawSampleTypeFromName("s16be", type));
}

TEST(ArrayFile, MatVariablesStructFieldsAndColumns) {
  // MAT files are opened by path rather than from bytes, so the file is first written into a
  // scratch folder.
  ScratchFolder folder;
  const std::string path = folder.Add(
      "scope.mat", MatFile5({MatMatrix("v", kMxDouble, 4, 1, {0.5, -1, 2, 1e-9}),
                             MatMatrix("row", kMxDouble, 1, 3, {7, 8, 9}),
                             MatMatrix("m", kMxDouble, 2, 3, {1, 2, 10, 20, 100, 200}),
                             MatMatrix("codes", kMxInt16, 3, 1, {-32768, 0, 32767}),
                             MatStruct("s", {{"ch1", MatMatrix("", kMxDouble, 2, 1, {0.25, 0.75})},
                                             {"ch2", MatMatrix("", kMxDouble, 2, 1, {-4, 4})}})}));
  ArrayFile file;
  ASSERT_TRUE(file.Open(ArrayFileKind::Mat, path, {})) << file.Message();
  std::vector<std::string> names;
  for (const ArrayEntry& a : file.Arrays()) names.push_back(a.name);
  // Struct fields are listed as their own arrays, named "struct.field", after the variables before
  // them.
  EXPECT_EQ(names, (std::vector<std::string>{"v", "row", "m", "codes", "s.ch1", "s.ch2"}));
  EXPECT_EQ(file.Find("m")->columns, 3u);
  // The 1 x 3 `row` is reported as 3 rows, so it reads as one column of three values.
  EXPECT_EQ(file.Find("row")->rows, 3u);

  const struct {
    const char* name;
    uint64_t column;
    std::vector<double> expected;
  } cases[] = {
      {"v", 1, {0.5, -1, 2, 1e-9}},
      {"row", 1, {7, 8, 9}},
      {"m", 2, {10, 20}},
      {"m", 3, {100, 200}},
      {"codes", 1, {-32768, 0, 32767}},
      {"s.ch1", 1, {0.25, 0.75}},
      {"s.ch2", 1, {-4, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " column " + std::to_string(c.column));
    std::string message;
    EXPECT_EQ(Column(file, c.name, c.column, &message), c.expected) << message;
  }
  std::string message;
  // An unknown name fails, and the message lists every array name in file order.
  EXPECT_TRUE(Column(file, "s.ch3", 1, &message).empty());
  EXPECT_NE(message.find("v, row, m, codes, s.ch1, s.ch2"), std::string::npos) << message;
}

TEST(ArrayFile, KindFromTheFirstBytes) {
  // Detection looks only at the leading bytes. An empty Zip is just the end record, and MatFile5
  // with no variables is just the 128-byte header. Text and WAV bytes match no array kind.
  EXPECT_EQ(DetectArrayFile(Npy(1, '<', 'f', 8, "(1,)", false, {1})), ArrayFileKind::Npy);
  EXPECT_EQ(DetectArrayFile(Zip({}, false)), ArrayFileKind::Npz);
  EXPECT_EQ(DetectArrayFile(MatFile5({})), ArrayFileKind::Mat);
  EXPECT_EQ(DetectArrayFile("0.5,1\n"), ArrayFileKind::None);
  EXPECT_EQ(DetectArrayFile(Wav16(1, 1000, {1})), ArrayFileKind::None);
}

}  // namespace
}  // namespace zel
