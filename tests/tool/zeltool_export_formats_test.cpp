// zeltool export as WAV and NumPy files, read back field by field here, and the commands
// that refuse "-" as a file they would write.
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/tool/ToolRun.h"

namespace zel {
namespace {

// Reads size bytes from at as a little-endian unsigned number: the loop runs from the last byte
// down, so bytes 0x10 0x27 give 0x2710, 10000. size is at most 8.
uint64_t Le(const std::string& bytes, std::size_t at, int size) {
  uint64_t v = 0;
  for (int i = size - 1; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

// The byte offset of a WAV chunk's data, or 0.
std::size_t Chunk(const std::string& wav, const std::string& id) {
  // Chunks start after the 12-byte RIFF header; each is an 8-byte id and size followed by its
  // data, plus one pad byte when the size is odd, so a 16-byte chunk at 12 puts the next at 36.
  // The 0 for not found is never a data offset, which is at least 20.
  for (std::size_t at = 12; at + 8 <= wav.size();
       at += 8 + Le(wav, at + 4, 4) + (Le(wav, at + 4, 4) & 1))
    if (wav.compare(at, 4, id) == 0) return at + 8;
  return 0;
}

class ZeltoolExportFormats : public ToolTest {
 protected:
  // A waveform at `sampling` holding exactly these values.
  void MakeWaveform(const std::string& name, const std::string& sampling,
                    const std::vector<double>& values) {
    // The waveform has exactly as many samples as values, so the import below fills it end to end.
    Ok({"new", name, "--sampling", sampling, "--count", std::to_string(values.size())});
    std::string table;
    for (double v : values) {
      char line[40];
      // 17 significant digits give back each double exactly when read again.
      std::snprintf(line, sizeof line, "%.17g\n", v);
      table += line;
    }
    // Binary mode keeps each line ending a bare newline.
    std::ofstream(Path("values.csv"), std::ios::binary) << table;
    Ok({"import", name, "values.csv", "--data-sampling", sampling, "--factor", "1", "--offset", "0",
        "--interpolation", "none", "--start", "0nS"});
  }
};

// Twenty values: the shortest waveform at 1 uS.
const std::vector<double> kVolts = {0,  5,   10,   12,   -10, -12,  0.0001, -5,    2.5,  1,
                                    -1, 0.5, -0.5, 3.75, 9.9, -9.9, 7,      -7.25, 0.25, -0.25};

TEST_F(ZeltoolExportFormats, NpyIsOneLittleEndianFloat64ArrayAndImportsBack) {
  MakeWaveform("w.zel", "1uS", kVolts);
  Ok({"export", "w.zel", "w.npy"});
  const std::string npy = Read(Path("w.npy"));
  ASSERT_GE(npy.size(), 10u);
  // The NPY magic with version 1.0, then a 2-byte header length at offset 8.
  EXPECT_EQ(npy.substr(0, 8), std::string("\x93NUMPY\x01\x00", 8));
  const std::size_t length = Le(npy, 8, 2);
  const std::string dict = npy.substr(10, length);
  // Magic, length and header together fill a multiple of 64 bytes, as the format requires.
  EXPECT_EQ((10 + length) % 64, 0u);
  EXPECT_NE(dict.find("'descr': '<f8'"), std::string::npos) << dict;
  EXPECT_NE(dict.find("'fortran_order': False"), std::string::npos);
  EXPECT_NE(dict.find("'shape': (20,)"), std::string::npos);
  // The header, then 20 doubles of 8 bytes and nothing after them.
  ASSERT_EQ(npy.size(), 10 + length + kVolts.size() * 8);
  for (std::size_t i = 0; i < kVolts.size(); ++i)
    EXPECT_EQ(std::bit_cast<double>(Le(npy, 10 + length + 8 * i, 8)), kVolts[i]) << i;

  // The same through --format to standard output, and read back by import.
  EXPECT_EQ(Ok({"export", "w.zel", "-", "--format", "npy"}), npy);
  Ok({"new", "back.zel", "--sampling", "1uS", "--count", "20"});
  Ok({"import", "back.zel", "w.npy", "--data-sampling", "1uS", "--factor", "1", "--offset", "0",
      "--interpolation", "none"});
  WaveformFileContents contents;
  // Importing the NPY file gives back every value exactly.
  EXPECT_EQ(Load("back.zel", contents), kVolts);
}

TEST_F(ZeltoolExportFormats, WavCodesAreRoundedClippedAndNeverWrapped) {
  MakeWaveform("w.zel", "1uS", kVolts);
  // With 10 V full scale a code is value / 10 x 32767 rounded to nearest: 1 V gives 3276.7, so
  // 3277, and 9.9 V gives 32439; 12 V and -12 V fall outside and clip to 32767 and -32768, which
  // the note reports. At 20 V nothing clips, so no note. In s24, 0.0001 V gives 83.9, so 84.
  const struct {
    const char* what;
    std::vector<std::string> args;
    int bytes;
    std::vector<int64_t> codes;  // empty: float32 volts
    bool noteClipped;
  } cases[] = {
      {"float32 by default", {}, 4, {}, false},
      {"s16 of 10 V",
       {"--wav-format", "s16"},
       2,
       {0,     16384, 32767, 32767, -32767, -32768, 0,     -16384, 8192, 3277,
        -3277, 1638,  -1638, 12288, 32439,  -32439, 22937, -23756, 819,  -819},
       true},
      {"s16 of 20 V",
       {"--wav-format", "s16", "--full-scale", "20"},
       2,
       {0,     8192, 16384, 19660, -16384, -19660, 0,     -8192,  4096, 1638,
        -1638, 819,  -819,  6144,  16220,  -16220, 11468, -11878, 410,  -410},
       false},
      {"s24 of 10 V",
       {"--wav-format", "s24"},
       3,
       {0,        4194304,  8388607, 8388607,  -8388607, -8388608, 84,
        -4194304, 2097152,  838861,  -838861,  419430,   -419430,  3145728,
        8304721,  -8304721, 5872025, -6081740, 209715,   -209715},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"export", "w.zel", "w.wav"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolOutcome o = Run(args);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.err.find("clipped") != std::string::npos, c.noteClipped) << o.err;
    const std::string wav = Read(Path("w.wav"));
    ASSERT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(Le(wav, 4, 4), wav.size() - 8);
    ASSERT_EQ(wav.substr(8, 4), "WAVE");
    const std::size_t fmt = Chunk(wav, "fmt "), data = Chunk(wav, "data");
    ASSERT_GT(fmt, 0u);
    ASSERT_GT(data, 0u);
    // The format tag is 3 for float samples and 1 for integer PCM; one channel follows at offset 2
    // and the rate at 4, a million Hz for 1 uS sampling; bits per sample sit at offset 14.
    EXPECT_EQ(Le(wav, fmt, 2), c.codes.empty() ? 3u : 1u);
    EXPECT_EQ(Le(wav, fmt + 2, 2), 1u);
    EXPECT_EQ(Le(wav, fmt + 4, 4), 1000000u);
    EXPECT_EQ(Le(wav, fmt + 14, 2), 8u * c.bytes);
    // data - 4 is the data chunk's own size field.
    ASSERT_EQ(Le(wav, data - 4, 4), kVolts.size() * c.bytes);
    for (std::size_t i = 0; i < kVolts.size(); ++i) {
      const uint64_t raw = Le(wav, data + i * c.bytes, c.bytes);
      if (c.codes.empty()) {
        EXPECT_EQ(std::bit_cast<float>(static_cast<uint32_t>(raw)), static_cast<float>(kVolts[i]));
      } else {
        const unsigned shift = 64u - 8u * c.bytes;
        // Moves the sample's top bit to bit 63 and shifts back arithmetically to extend its sign:
        // for 3 bytes the shift is 40.
        EXPECT_EQ(static_cast<int64_t>(raw << shift) >> shift, c.codes[i]) << i;
      }
    }
  }
}

TEST_F(ZeltoolExportFormats, WavRateIsRoundedToAWholeHzWithANote) {
  MakeWaveform("w.zel", "3uS", {1, 2});
  const ToolOutcome o = Run({"export", "w.zel", "w.wav"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  // 3 uS is 333333.33 Hz; the header holds the whole 333333 and standard error names it.
  EXPECT_NE(o.err.find("333333 Hz"), std::string::npos) << o.err;
  const std::string wav = Read(Path("w.wav"));
  EXPECT_EQ(Le(wav, Chunk(wav, "fmt ") + 4, 4), 333333u);
  // Each following refusal is exit 2: a full scale with the default float32 samples, a full scale
  // of 0, --with-time for NPY and an unknown format; no x.wav is left behind.
  EXPECT_EQ(Run({"export", "w.zel", "x.wav", "--full-scale", "5"}).exitCode, 2);
  EXPECT_EQ(Run({"export", "w.zel", "x.wav", "--wav-format", "s16", "--full-scale", "0"}).exitCode,
            2);
  EXPECT_EQ(Run({"export", "w.zel", "x.npy", "--with-time"}).exitCode, 2);
  EXPECT_EQ(Run({"export", "w.zel", "x.out", "--format", "mp3"}).exitCode, 2);
  EXPECT_FALSE(std::filesystem::exists(Path("x.wav")));
}

TEST_F(ZeltoolExportFormats, DashIsNoFileToWrite) {
  Ok({"new", "w.zel", "--sampling", "1uS", "--count", "100"});
  const std::string before = Read(Path("w.zel"));
  // Every command here would write a file named "-": the new file, the edited file, an --output or
  // a render target.
  const std::vector<std::vector<std::string>> cases = {
      {"new", "-", "--sampling", "1uS", "--count", "100"},
      {"ramp", "-", "--period", "10uS", "--v0", "0", "--v1", "1"},
      {"ramp", "w.zel", "--period", "10uS", "--v0", "0", "--v1", "1", "--output", "-"},
      {"output", "w.zel", "--range", "0..10", "--output", "-"},
      {"render", "w.zel", "-"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    const ToolOutcome o = Run(args);
    // Each is a usage error naming "-" in quotes; no file called - appears and w.zel keeps its
    // bytes.
    EXPECT_EQ(o.exitCode, 2) << o.err;
    EXPECT_NE(o.err.find("\"-\""), std::string::npos) << o.err;
    EXPECT_FALSE(std::filesystem::exists(Path("-")));
    EXPECT_EQ(Read(Path("w.zel")), before);
  }
  // Export keeps "-" as standard output.
  EXPECT_EQ(Ok({"export", "w.zel", "-", "--format", "wav"}).substr(0, 4), "RIFF");
}

}  // namespace
}  // namespace zel
