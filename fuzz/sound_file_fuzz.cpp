// The sound-file reader on WAV files whose header fields are taken from the input (format,
// channels, rate, bits, block size, chunk sizes, any byte flipped) over arbitrary sample
// bytes: it never ends the program, and what it gives holds together: a probe and a read
// agree on the channels and the rate, a read never gives more values than the file has
// frames or the buffer holds, integer samples stay within full scale, a channel that is not
// there is refused.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "import/SoundFile.h"

namespace {

using zel::fuzz::Require;

void PutLittle(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

class Input {
 public:
  Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  uint64_t Take(int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t{Next()} << (8 * i);
    return v;
  }
  std::string Rest() {
    std::string rest(reinterpret_cast<const char*>(data_) + at_, size_ - at_);
    at_ = size_;
    return rest;
  }

 private:
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Input in(data, size);
  static const uint16_t kFormats[] = {1, 3, 6, 7, 0xFFFE, 0};
  const uint8_t choice = static_cast<uint8_t>(in.Take(1));
  const uint16_t format = choice < 0xF0 ? kFormats[choice % 6] : static_cast<uint16_t>(in.Take(2));
  const uint16_t channels = static_cast<uint16_t>(in.Take(1) % 9);
  const uint32_t rate = static_cast<uint32_t>(in.Take(4));
  static const uint16_t kBits[] = {8, 16, 24, 32, 64, 12};
  const uint16_t bits = kBits[in.Take(1) % 6];
  const uint8_t sizes = static_cast<uint8_t>(in.Take(1));
  const uint32_t flipAt = static_cast<uint32_t>(in.Take(1));
  const uint8_t flip = static_cast<uint8_t>(in.Take(1));
  const std::string samples = in.Rest();

  // A canonical header, then the chosen fields made wrong.
  const uint32_t dataBytes =
      (sizes & 1) ? static_cast<uint32_t>(samples.size()) : static_cast<uint32_t>(flipAt) << 12;
  std::string file = (sizes & 2) ? "RF64" : "RIFF";
  PutLittle(file, (sizes & 4) ? 0xFFFFFFFFu : 36 + dataBytes, 4);
  file += "WAVEfmt ";
  PutLittle(file, (sizes & 8) ? 18 : 16, 4);
  PutLittle(file, format, 2);
  PutLittle(file, channels, 2);
  PutLittle(file, rate, 4);
  PutLittle(file, uint64_t{rate} * channels * bits / 8, 4);
  PutLittle(file, (sizes & 16) ? 0 : channels * bits / 8, 2);
  PutLittle(file, bits, 2);
  if (sizes & 8) PutLittle(file, 0, 2);
  file += "data";
  PutLittle(file, dataBytes, 4);
  if (flipAt < file.size()) file[flipAt] = static_cast<char>(file[flipAt] ^ flip);
  file += samples;

  const std::filesystem::path path = zel::fuzz::ScratchFolder() / "sound.wav";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
  }
  const zel::SoundFileInfo info = zel::ProbeSoundFile(path, 4);
  if (!info.ok) {
    Require(!info.message.empty());
    return 0;
  }
  Require(info.channels >= 1);
  Require(info.frames >= 0);
  Require(info.preview.size() <= std::size_t{4} * info.channels);
  std::vector<double> values(64);
  for (uint32_t channel : {1u, info.channels, info.channels + 1}) {
    const zel::SoundReadResult read = zel::ReadSoundChannel(path, channel, values);
    if (channel > info.channels) {
      Require(!read.loaded);
      continue;
    }
    if (!read.loaded) continue;
    Require(read.channels == info.channels);
    Require(read.sampleRate == info.sampleRate);
    Require(read.count <= values.size());
    Require(static_cast<int64_t>(read.count) <= info.frames);
    Require(read.samplingTime > 0);
    if (!info.floatingPoint) {
      for (uint32_t i = 0; i < read.count; ++i) Require(std::fabs(values[i]) <= 1.0);
    }
  }
  return 0;
}
