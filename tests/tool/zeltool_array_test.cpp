// zeltool import of array files and of standard input: NumPy, MATLAB and raw samples,
// each written here from its format, compared with the values written.
#include <fstream>

#include "tests/import/ArrayBytes.h"
#include "tests/tool/ToolRun.h"

namespace zel {
namespace {

using namespace testing_support;

// Each test gets its own scratch folder from ToolTest, so files written here are seen only by the
// zeltool runs of the same test.
class ZeltoolArrays : public ToolTest {
 protected:
  void Write(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary, so the bytes are flushed and the file closed at the end of this
    // statement, before any later Run reads it; binary mode keeps the bytes unchanged.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // The first `count` samples of a waveform file.
  std::vector<double> First(const std::string& name, std::size_t count) const {
    WaveformFileContents contents;
    std::vector<double> samples = Load(name, contents);
    // Load sizes the vector to the file's sample count; cutting it to `count` keeps only the
    // samples the import wrote, so the rest of the 100-sample waveform is not compared.
    samples.resize(count);
    return samples;
  }
};

TEST_F(ZeltoolArrays, ImportsEachKindValueForValue) {
  const std::vector<double> v = {0.5, -1.25, 3, 0.1, -4.5, 2};
  std::vector<double> pairs, fortran;
  // Row-major pairs of (time, value): with 6 rows, element 2k is the time and 2k+1 the value of
  // row k.
  for (std::size_t i = 0; i < v.size(); ++i) pairs.insert(pairs.end(), {i * 1e-6, v[i]});
  fortran = pairs;
  // Column-major layout of the same 6x2 table: the first 6 elements are the times, the next 6 the
  // values, so column 2 must still give `v`.
  for (std::size_t i = 0; i < v.size(); ++i) fortran[i] = i * 1e-6, fortran[6 + i] = v[i];
  std::string raw16;
  // Each code is cast to uint16_t and written as 2 little-endian bytes; -2 becomes 0xFFFE, which
  // s16le reads back as -2.
  for (int code : {-32768, -2, 0, 7, 32767, 1}) PutLittle(raw16, static_cast<uint16_t>(code), 2);
  Write("v.npy", Npy(1, '<', 'f', 8, "(6,)", false, v));
  Write("big.npy", Npy(2, '>', 'f', 8, "(6, 2)", false, pairs));
  Write("fortran.npy", Npy(3, '<', 'f', 8, "(6, 2)", true, fortran));
  Write("codes.npy", Npy(1, '<', 'i', 2, "(3,)", false, {-32768, 100, 32767}));
  // The archive holds two arrays of equal length, so the import needs --array to take ch1 rather
  // than t.
  Write("two.npz", Zip({{"t.npy", Npy(1, '<', 'f', 8, "(6,)", false, {0, 1, 2, 3, 4, 5})},
                        {"ch1.npy", Npy(1, '<', 'f', 8, "(6,)", false, v)}},
                       true));
  // A MAT file with a plain matrix and a struct; the dotted name s.ch1 reaches the struct's field.
  Write("scope.mat", MatFile5({MatMatrix("t", kMxDouble, 6, 1, {0, 1, 2, 3, 4, 5}),
                               MatStruct("s", {{"ch1", MatMatrix("", kMxDouble, 6, 1, v)}})}));
  Write("codes.raw", raw16);

  // These options fix a 1 us data sampling, no interpolation, zero offset and a start at 0, so
  // value k of the source lands as sample k of the 1 us waveform; only the factor varies per case.
  const std::vector<std::string> held = {"--data-sampling", "1uS", "--interpolation", "none",
                                         "--offset",        "0",   "--start",         "0nS"};
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<double> expected;
  } cases[] = {
      {"npy", {"v.npy", "--factor", "1"}, v},
      {"big-endian 2-D", {"big.npy", "--column", "2", "--factor", "1"}, v},
      {"Fortran 2-D", {"fortran.npy", "--column", "2", "--factor", "1"}, v},
      // Integers are the numbers stored; the factor scales them.
      {"int16 with factor", {"codes.npy", "--factor", "0.0001"}, {-3.2768, 0.01, 3.2767}},
      {"npz array", {"two.npz", "--array", "ch1", "--factor", "1"}, v},
      {"mat struct field", {"scope.mat", "--variable", "s.ch1", "--factor", "1"}, v},
      {"raw s16le", {"codes.raw", "--raw", "s16le", "--factor", "1"}, {-32768, -2, 0, 7, 32767, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string("t-") + c.name + ".zel";
    // Each case writes a fresh file under its own name, so no case imports over another's result.
    Ok({"new", file, "--sampling", "1uS", "--count", "100"});
    std::vector<std::string> args = {"import", file};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), held.begin(), held.end());
    Ok(args);
    const std::vector<double> got = First(file, c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_DOUBLE_EQ(got[i], c.expected[i]) << i;
  }
}

TEST_F(ZeltoolArrays, StandardInputCarriesTablesNpyAndRaw) {
  // 0.5, -1.25 and 3 are exact in 32-bit floats, so the f32le case can be compared with exact
  // equality.
  const std::vector<double> v = {0.5, -1.25, 3};
  std::string f32;
  for (double x : v) PutLittle(f32, FloatBits(x, 4), 4);
  const struct {
    const char* name;
    std::string input;
    std::vector<std::string> extra;
  } cases[] = {
      {"table", "# probe 1\n0.5\n-1.25\n3\n", {"--skip-lines", "1"}},
      {"npy", Npy(1, '<', 'f', 8, "(3,)", false, v), {}},
      {"raw", f32, {"--raw", "f32le"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string("in-") + c.name + ".zel";
    Ok({"new", file, "--sampling", "1uS", "--count", "100"});
    std::vector<std::string> args = {
        "import", file,       "-", "--data-sampling", "1uS", "--factor",
        "1",      "--offset", "0", "--interpolation", "none"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    // "-" names standard input as the source; the case's bytes reach the tool as its stdin through
    // Run.
    const ToolOutcome o = Run(args, {}, c.input);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(First(file, 3), v);
  }
}

// Exit 1 marks a choice the file cannot meet, exit 2 an option that does not fit the format;
// either way w.zel must stay byte for byte as it was.
TEST_F(ZeltoolArrays, RefusalsNameTheChoiceAndLeaveTheFileAlone) {
  Write("two.npz", Zip({{"a.npy", Npy(1, '<', 'f', 8, "(2,)", false, {1, 2})},
                        {"b.npy", Npy(1, '<', 'f', 8, "(2,)", false, {3, 4})}},
                       false));
  Write("m.npy", Npy(1, '<', 'f', 8, "(2, 2)", false, {1, 2, 3, 4}));
  Write("s.mat", MatFile5({MatStruct("s", {{"ch1", MatMatrix("", kMxDouble, 2, 1, {1, 2})}}),
                           MatMatrix("x", kMxDouble, 2, 1, {1, 2})}));
  // Three bytes are not a whole number of 2-byte s16le samples.
  Write("odd.raw", "abc");
  Ok({"new", "w.zel", "--sampling", "1uS", "--count", "100"});
  const std::string before = Read(Path("w.zel"));
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* named;
  } cases[] = {
      {{"two.npz"}, 1, "a, b; choose one with --array"},
      {{"two.npz", "--array", "c"}, 1, "no array c (the file holds a, b)"},
      {{"m.npy"}, 1, "2 columns; choose the values with --column"},
      {{"m.npy", "--column", "3"}, 1, "no column 3"},
      {{"s.mat"}, 1, "s.ch1, x; choose one with --variable"},
      {{"s.mat", "--variable", "s.ch2"}, 1, "no variable s.ch2 (the file holds s.ch1, x)"},
      {{"odd.raw", "--raw", "s16le"}, 1, "3 バイト"},
      {{"odd.raw", "--raw", "u8"}, 2, "--raw is f32le"},
      {{"m.npy", "--skip-lines", "1"}, 2, "--skip-lines is for text tables"},
      {{"s.mat", "--array", "x"}, 2, "--array is for .npz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    std::vector<std::string> args = {"import", "w.zel"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--data-sampling", "1uS"});
    const ToolOutcome o = Run(args);
    EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
    EXPECT_NE(o.err.find(c.named), std::string::npos) << o.err;
    // Compared after every case, so a refusal that wrote even part of the file is caught.
    EXPECT_EQ(Read(Path("w.zel")), before);
  }
}

}  // namespace
}  // namespace zel
