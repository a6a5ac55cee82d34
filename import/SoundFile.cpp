/*
 * Opens sound files through libsndfile, loaded on first use, to report their shape with a few
 * preview frames, or to read one channel into the caller's buffer along with the frame spacing in
 * whole nanoseconds. OpenSound binds the library, opens the file, rejects it if it has no channels
 * or no sampling rate, and sets sample scaling. It returns a handle whose deleter carries the
 * library, so callers reach the bound entry points through the handle. ReadSoundChannel pulls
 * interleaved chunks of frames and keeps one channel until the buffer is full or the file ends.
 */
#include "import/SoundFile.h"

#include <algorithm>
#include <memory>

#include "import/SoundLibrary.h"
#include "model/NumericText.h"

namespace zel {
namespace {

// Frames read per call.
constexpr sf_count_t kChunkFrames = 8192;
constexpr int64_t kNanosPerSecond = 1000000000;

// Only an open file has a closer, and a file is only opened through the bound library.
struct SoundFileCloser {
  // Null in a handle returned empty; unique_ptr calls the closer only for a non-null file, so that
  // null is never used.
  const SoundLibrary* library;
  void operator()(SNDFILE* file) const { library->close(file); }
};
using SoundHandle = std::unique_ptr<SNDFILE, SoundFileCloser>;

// On failure the handle is empty and message says why; callers must check the handle before taking
// the library from its deleter.
SoundHandle OpenSound(const std::filesystem::path& path, SF_INFO& info, std::string& message) {
  info = SF_INFO{};
  std::string why;
  const SoundLibrary* sf = BindSoundLibrary(why);
  if (sf == nullptr) {
    message = "音声ファイルを読み込めません。（" + why + "）";
    return SoundHandle(nullptr, SoundFileCloser{nullptr});
  }
  SNDFILE* file = sf->open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    message = std::string("音声ファイルを読み込めません。（") + sf->strerror(nullptr) + "）";
    return SoundHandle(nullptr, SoundFileCloser{sf});
  }
  // Both values are used later: channels sizes the chunk and picks the sample, and the rate is a
  // divisor for the sampling time.
  if (info.channels < 1 || info.samplerate < 1) {
    sf->close(file);
    message = "音声ファイルを読み込めません。（チャンネル数またはサンプリングレートが不正です）";
    return SoundHandle(nullptr, SoundFileCloser{sf});
  }
  // Integer samples come as fractions of full scale; floating-point ones as stored.
  sf->command(file, SFC_SET_NORM_DOUBLE, nullptr, SF_TRUE);
  sf->command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_FALSE);
  return SoundHandle(file, SoundFileCloser{sf});
}

// Bits per sample from the subformat, for example 24 for PCM_24; 0 for any subformat not listed
// here.
int BitsOf(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
      return 8;
    case SF_FORMAT_PCM_16:
      return 16;
    case SF_FORMAT_PCM_24:
      return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
      return 32;
    case SF_FORMAT_DOUBLE:
      return 64;
    default:
      return 0;
  }
}

}  // namespace

bool LooksLikeWav(std::string_view head) {
  if (head.size() < 12) return false;
  const std::string_view riff = head.substr(0, 4);
  return (riff == "RIFF" || riff == "RIFX" || riff == "RF64") && head.substr(8, 4) == "WAVE";
}

SoundFileInfo ProbeSoundFile(const std::filesystem::path& path, int previewFrames) {
  SoundFileInfo result;
  SF_INFO info;
  SoundHandle file = OpenSound(path, info, result.message);
  if (!file) return result;
  const SoundLibrary& sf = *file.get_deleter().library;
  result.ok = true;
  result.channels = static_cast<uint32_t>(info.channels);
  result.sampleRate = info.samplerate;
  result.frames = info.frames;
  const int sub = info.format & SF_FORMAT_SUBMASK;
  result.floatingPoint = sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE;
  result.bitsPerSample = BitsOf(info.format);
  // A previewFrames of zero or less gives no preview.
  const sf_count_t frames = std::min<sf_count_t>(previewFrames, info.frames);
  if (frames > 0) {
    result.preview.resize(static_cast<std::size_t>(frames * info.channels));
    const sf_count_t got = sf.readf_double(file.get(), result.preview.data(), frames);
    // Shrinks the preview to the frames actually read, counting a negative return as none.
    result.preview.resize(static_cast<std::size_t>(std::max<sf_count_t>(got, 0) * info.channels));
  }
  return result;
}

SoundReadResult ReadSoundChannel(const std::filesystem::path& path, uint32_t channel,
                                 std::span<double> values) {
  SoundReadResult result;
  SF_INFO info;
  SoundHandle file = OpenSound(path, info, result.message);
  if (!file) return result;
  const SoundLibrary& sf = *file.get_deleter().library;
  result.channels = static_cast<uint32_t>(info.channels);
  result.sampleRate = info.samplerate;
  if (channel < 1 || channel > result.channels) {
    result.message = "音声ファイルにチャンネル " + Int64ToText(channel) +
                     " はありません。（チャンネル数 " + Int64ToText(result.channels) + "）";
    return result;
  }
  // One chunk holds kChunkFrames interleaved frames, so a stereo file uses 16384 doubles.
  std::vector<double> chunk(static_cast<std::size_t>(kChunkFrames * info.channels));
  for (;;) {
    const sf_count_t got = sf.readf_double(file.get(), chunk.data(), kChunkFrames);
    if (got <= 0) break;
    for (sf_count_t f = 0; f < got; ++f) {
      if (result.count >= values.size()) {
        result.truncated = true;
        break;
      }
      // Frame f of channel c sits at f * channels + c - 1; in stereo, channel 2 of frame 3 is
      // element 7.
      values[result.count++] = chunk[static_cast<std::size_t>(f * info.channels) + channel - 1];
    }
    if (result.truncated) break;
  }
  // Errors are checked once the loop ends; any values already copied are then discarded.
  if (sf.error(file.get()) != SF_ERR_NO_ERROR) {
    result.count = 0;
    result.message = "ファイル読み込みエラーです。";
    return result;
  }
  if (result.count == 0) {
    result.message = "読み込む数値がありません。";
    return result;
  }
  // One frame lasts 1e9 / rate ns, rounded to the nearest whole ns.
  const int64_t rate = info.samplerate;
  // For 44100 Hz: (1000000000 + 22050) / 44100 = 22676 ns.
  result.samplingTime = (kNanosPerSecond + rate / 2) / rate;
  // Above 2 GHz a frame rounds to no time at all, which no waveform can take.
  if (result.samplingTime < 1) {
    result.count = 0;
    result.message = "時間の間隔が 1 nS より短くなっています。";
    return result;
  }
  // 48000 Hz does not divide 1e9, so it is flagged; 50000 Hz gives exactly 20000 ns.
  result.samplingRounded = kNanosPerSecond % rate != 0;
  result.loaded = true;
  return result;
}

}  // namespace zel
