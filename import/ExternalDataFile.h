#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace zel {

inline constexpr std::string_view kExternalMessageInvalidData =
    "無効なデータが含まれています。\n\n読み込みを中止しました。";
inline constexpr std::string_view kExternalMessageTooManyValues =
    "処理可能な最大データ数を超えています。\n\nすべてのデータを読み込むことができませんでした。";

// What reading an external data file gave. loaded: values[0 .. count-1] hold the data.
// message: what to show (OK only); it is set on every failure and also when a text file
// held more values than fit, in which case the first values are still loaded.
// samplingTime: the time between two values that a waveform file carries (ns), 0 for text.
struct ExternalReadResult {
  bool loaded = false;
  std::string message;
  uint32_t count = 0;
  int64_t samplingTime = 0;
};

// Told the percentage read (0 … 100) whenever it changes while a text file is read.
using ReadProgress = std::function<void(int percent)>;

// A path longer than three characters whose last three, in any letter case, are "zel".
bool IsWaveformFileName(const std::string& path);

// Reads numbers from a CSV or text file (see ExternalTextParser) through a 1 MiB buffer,
// at most values.size() of them. The file is locked against other lockers while it is read.
ExternalReadResult ReadExternalTextFile(const std::filesystem::path& path, std::span<double> values,
                                        const ReadProgress& progress = {});

// Reads the samples and the sampling time of a waveform file through the waveform file
// reader; its message is passed on when it refuses the file.
ExternalReadResult ReadExternalWaveformFile(const std::filesystem::path& path,
                                            std::span<double> values, int32_t expectedLayoutKind);

// Chooses by the name: a waveform file for "…zel", text otherwise; a path of three
// characters or fewer reads nothing (not loaded, no message).
ExternalReadResult ReadExternalDataFile(const std::string& path, std::span<double> values,
                                        int32_t expectedLayoutKind,
                                        const ReadProgress& progress = {});

}  // namespace zel
