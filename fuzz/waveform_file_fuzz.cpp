// The .zel reader on arbitrary bytes. Most mutations break a byte sum and are refused at once,
// so every input is also read with both sums set right, which lets it reach the decoders. A
// file that reads is repaired for showing, as the view does on load, and must then satisfy
// the view's rules; it is written back and must read again to the same contents and samples.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/LittleEndian.h"
#include "file/WaveformFile.h"
#include "file/WaveformLayout.h"
#include "fuzz/FuzzSupport.h"
#include "view/ViewGeometry.h"
#include "view/ViewLayout.h"

namespace {

using zel::fuzz::Require;

using namespace zel;

std::vector<double> g_buffer(waveform_file::kMaxSampleCount);
std::vector<double> g_again(waveform_file::kMaxSampleCount);

// Reads the bytes as a file, without touching the disk.
FileResult ReadBytes(const std::vector<uint8_t>& bytes, WaveformFileContents& contents) {
  const int fd = memfd_create("zel-fuzz", MFD_CLOEXEC);
  Require(fd >= 0);
  Require(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  FileResult result = ReadWaveformFile(path, g_buffer, 0, contents);
  ::close(fd);
  return result;
}

void FixSums(std::vector<uint8_t>& bytes) {
  using namespace waveform_layout;
  if (bytes.size() < waveform_file::kHeaderBytes) return;
  PutI32(bytes.data() + kHeaderSumOffset, ByteSum(bytes.data(), kHeaderSumOffset));
  const uint64_t footer = waveform_file::kHeaderBytes + uint64_t{GetU32(bytes.data() + 12)} * 8;
  if (bytes.size() != footer + waveform_file::kFooterBytes) return;
  uint8_t* f = bytes.data() + footer;
  PutI32(f + kFooterSumOffset, ByteSum(f, kFooterSumOffset));
}

void CheckRepairedView(ViewState state, uint32_t count, int columns) {
  SanitiseViewState(state, count, columns);
  Require(state.zoomLevelCount < ViewState::kZoomLevels);
  Require(state.zoomLevel <= state.zoomLevelCount);
  Require(state.standardZoomLevel <= state.zoomLevelCount);
  Require(state.zoomTable[0] == count);
  for (uint32_t level = 1; level <= state.zoomLevelCount; ++level) {
    Require(state.zoomTable[level] > 0 && state.zoomTable[level] < state.zoomTable[level - 1]);
  }
  Require(uint64_t{state.windowStart} + state.zoomTable[state.zoomLevel] <= count);
  Require(state.cursorPos <= count);
  Require(state.timeMarkSet == 0 || state.timeMarkPos <= count);
  Require(state.historyHead < ViewState::kHistorySize);
  Require(state.historyWrite < ViewState::kHistorySize);
  Require(state.historyRead < ViewState::kHistorySize);
  for (uint32_t entry : state.history) Require(entry <= count);
  // A repaired state is one the view could have written: repairing it again changes nothing.
  Require(!SanitiseViewState(state, count, columns));
}

void CheckRoundTrip(const WaveformFileContents& first) {
  const uint32_t count = first.header.sampleCount;
  DocumentFileData data;
  data.header = first.header;
  data.outputSettings = first.outputSettings;
  data.creationSettings = first.creationSettings;
  const std::filesystem::path path = zel::fuzz::ScratchFolder() / "again.zel";
  Require(WriteWaveformFile(path, data, std::span<const double>(g_buffer.data(), count),
                            first.viewState, first.editingFlags, first.applicationTag,
                            first.layoutKind)
              .ok);
  WaveformFileContents second;
  Require(ReadWaveformFile(path, g_again, 0, second).ok);
  Require(second.header == first.header);
  Require(second.editingFlags == first.editingFlags);
  Require(second.applicationTag == first.applicationTag);
  Require(second.viewState == first.viewState);
  Require(second.outputSettings == first.outputSettings);
  Require(second.layoutKind == first.layoutKind);
  Require(second.creationSettingsRead == first.creationSettingsRead);
  if (first.creationSettingsRead) {
    // Bytes, not values: a stored NaN must come back as the same NaN.
    Require(second.creationSettings.ToBytes() == first.creationSettings.ToBytes());
  }
  Require(std::memcmp(g_again.data(), g_buffer.data(), count * sizeof(double)) == 0);
}

void Check(const std::vector<uint8_t>& bytes) {
  WaveformFileContents contents;
  if (!ReadBytes(bytes, contents).ok) return;
  const uint32_t count = contents.header.sampleCount;
  Require(count >= waveform_file::kMinSampleCount && count <= waveform_file::kMaxSampleCount);
  Require(contents.outputSettings.outputRange <= 1);
  for (const auto& [width, height] : {std::pair{1022, 600}, std::pair{320, 200}}) {
    CheckRepairedView(contents.viewState, count, ComputeViewLayout(width, height).Columns());
  }
  CheckRoundTrip(contents);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zel::fuzz::ScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  Check(bytes);
  FixSums(bytes);
  Check(bytes);
  return 0;
}
