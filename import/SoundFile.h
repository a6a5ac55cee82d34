#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

// The RIFF/RF64 header of a WAV file at the start of `head`.
bool LooksLikeWav(std::string_view head);

// What a sound file holds, and the first frames for showing.
struct SoundFileInfo {
  bool ok = false;
  std::string message;  // why it could not be opened (for a window)
  uint32_t channels = 0;
  int sampleRate = 0;
  int64_t frames = 0;
  bool floatingPoint = false;
  int bitsPerSample = 0;  // 0 when the format has no fixed width
  // Up to `previewFrames` frames, channels interleaved, in the values the reader gives.
  std::vector<double> preview;
};

SoundFileInfo ProbeSoundFile(const std::filesystem::path& path, int previewFrames = 0);

// What reading one channel gave. Integer samples are scaled to -1 … +1 (full scale),
// floating-point samples are taken as they are. samplingTime: the time between two frames
// in whole nanoseconds (samplingRounded when that is not exactly the file's rate).
// truncated: more frames than values fit; the first ones are loaded.
struct SoundReadResult {
  bool loaded = false;
  std::string message;
  uint32_t count = 0;
  uint32_t channels = 0;
  int sampleRate = 0;
  int64_t samplingTime = 0;
  bool samplingRounded = false;
  bool truncated = false;
};

// Reads channel `channel` (counted from 1) of a sound file through libsndfile.
SoundReadResult ReadSoundChannel(const std::filesystem::path& path, uint32_t channel,
                                 std::span<double> values);

}  // namespace zel
