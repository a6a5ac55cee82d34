#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "model/CreationSettings.h"
#include "model/DocumentFileData.h"
#include "model/EditingFlags.h"
#include "model/OutputSettings.h"
#include "model/ViewState.h"

namespace zel {

// The .zel waveform file: a 1024-byte header with a byte sum, sampleCount little-endian
// doubles, and a 4096-byte footer with a byte sum holding the creation settings.
namespace waveform_file {
inline constexpr std::size_t kHeaderBytes = 1024;
inline constexpr std::size_t kFooterBytes = 4096;
inline constexpr std::size_t kApplicationTagBytes = 16;
inline constexpr uint32_t kMinSampleCount = 20;  // the reader refuses shorter waveforms
inline constexpr uint32_t kMaxSampleCount = 262144;
}  // namespace waveform_file

// The texts the file operations return; the main frame shows them on failure.
inline constexpr std::string_view kFileMessageSuccess = "正常終了しました。";
inline constexpr std::string_view kFileMessageOpenError = "ファイルオープンエラーです。";
inline constexpr std::string_view kFileMessageReadError = "ファイル読み込みエラーです。";
inline constexpr std::string_view kFileMessageFormatError = "ファイルフォーマットエラーです。";
inline constexpr std::string_view kFileMessageWriteError = "ファイル書き込みエラーです。";

inline constexpr std::string_view kFileNoticeRolledBack =
    "前回の保存が途中で中断されていたため、ファイルを保存前の内容に戻しました。";

// The outcome of a file operation: ok and the message text (UTF-8), and what the user is
// told beside a success (kFileNoticeRolledBack), empty when nothing.
struct FileResult {
  bool ok = false;
  std::string message;
  std::string notice = {};
};

// What the reader gives besides the samples. creationSettings is valid only when
// creationSettingsRead is true (the file's layoutKind equalled the expected kind).
struct WaveformFileContents {
  DocumentHeader header;  // texts trimmed of leading and trailing white space
  EditingFlags editingFlags;
  std::string applicationTag;
  ViewState viewState;
  OutputSettings outputSettings;
  int32_t layoutKind = 0;
  bool creationSettingsRead = false;
  CreationSettings creationSettings;
};

// Writes the whole file: data.header.sampleCount samples are taken from samples (which
// must hold that many). Tags are cut or space-padded to 8 and 16 bytes. The old file is
// replaced only once the new one is completely on disk; on failure it stays untouched.
FileResult WriteWaveformFile(const std::filesystem::path& path, const DocumentFileData& data,
                             std::span<const double> samples, const ViewState& view,
                             const EditingFlags& flags, std::string_view applicationTag,
                             int32_t layoutKind);

// Reads and checks a file while holding a shared lock on it, after undoing an interrupted
// save of it (the notice says so). The samples go to buffer
// (normally MaxSamples entries; a file with more samples than the buffer holds is refused
// as a format error). On failure contents and buffer may be partly overwritten.
FileResult ReadWaveformFile(const std::filesystem::path& path, std::span<double> buffer,
                            int32_t expectedLayoutKind, WaveformFileContents& contents);

}  // namespace zel
