/*
 * Turns the header and footer of a .zel file into fixed byte blocks and back, with every field at
 * a fixed offset, texts space-padded to fixed widths, flags stored as whole 0-or-1 words and the
 * view state widened to 4-byte words. EncodeHeader fills a zeroed block, stores the byte sum of
 * everything before the sum offset, and then stores the layout kind. Readers call HeaderIsValid,
 * which checks the ranges, the time product and that sum, before DecodeHeader. The footer carries
 * the creation settings block under its own byte sum, which DecodeFooter checks before decoding.
 */
#include "file/WaveformLayout.h"

#include <algorithm>
#include <string>

#include "base/LittleEndian.h"

namespace zel::waveform_layout {
namespace {

// Bytes 0..35 hold the eight numeric fields (one 8-byte total time and seven 4-byte words), so a
// tag at 36 with the flag words at 44 leaves 8 bytes for the document tag.
constexpr std::size_t kTagOffset = 36;
constexpr std::size_t kFlagOffset = 44;
// The four flag words fill 44..59; the 16-byte application tag then ends at 75, just before the
// view state.
constexpr std::size_t kApplicationTagOffset = 60;
constexpr std::size_t kOutputOffset = 788;
// HeaderIsValid accepts samplingTime100 only in 1 … 4194304.
constexpr uint32_t kMaxSamplingTime100 = 4194304;

// Bytes 76..787: the view state with every field widened to a 4-byte word.
constexpr std::size_t kCursorPos = 76;
constexpr std::size_t kWindowStart = 80;
constexpr std::size_t kCursorColumn = 84;
constexpr std::size_t kTimeMarkSet = 88;
constexpr std::size_t kTimeMarkPos = 92;
constexpr std::size_t kTimeMarkColumn = 96;
// The history occupies bytes 100..611, room for 128 words.
constexpr std::size_t kHistory = 100;
constexpr std::size_t kHistoryHead = 612;
constexpr std::size_t kHistoryWrite = 616;
constexpr std::size_t kHistoryRead = 620;
constexpr std::size_t kHistoryEmpty = 624;
constexpr std::size_t kCanStepBack = 628;
constexpr std::size_t kCanStepForward = 632;
constexpr std::size_t kStepping = 636;
constexpr std::size_t kZoomAvailable = 640;
constexpr std::size_t kViewReserved = 644;
// The zoom table occupies bytes 648..775, room for 32 words.
constexpr std::size_t kZoomTable = 648;
constexpr std::size_t kStandardZoomLevel = 776;
constexpr std::size_t kZoomLevelCount = 780;
constexpr std::size_t kZoomLevel = 784;

// Cut to width bytes, or pad with spaces; no terminator.
void PutText(uint8_t* out, std::string_view text, std::size_t width) {
  const std::size_t n = std::min(text.size(), width);
  std::copy_n(text.begin(), n, out);
  std::fill(out + n, out + width, uint8_t{' '});
}

// Space and the control characters tab through carriage return (0x09..0x0D), checked without any
// locale.
bool IsWhiteSpace(uint8_t c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// White space is trimmed at both ends; Shift-JIS second bytes are never below 0x40, so the
// trim cannot split a double-byte character.
std::string GetText(const uint8_t* in, std::size_t width) {
  const uint8_t* begin = in;
  const uint8_t* end = in + width;
  while (begin < end && IsWhiteSpace(*begin)) ++begin;
  while (end > begin && IsWhiteSpace(end[-1])) --end;
  // An all-blank field yields an empty string.
  return std::string(begin, end);
}

// Any nonzero value is stored as 1 and any nonzero word reads back as 1, so flags round-trip as 0
// or 1.
void PutFlag(uint8_t* out, uint8_t value) {
  PutI32(out, value != 0 ? 1 : 0);
}
uint8_t GetFlag(const uint8_t* in) {
  return GetU32(in) != 0 ? 1 : 0;
}

// Each loop writes as many words as its container holds, so the history must fit its 128 words and
// the zoom table its 32, or they would run into the following fields.
void EncodeView(uint8_t* h, const ViewState& v) {
  PutU32(h + kCursorPos, v.cursorPos);
  PutU32(h + kWindowStart, v.windowStart);
  PutI32(h + kCursorColumn, v.cursorColumn);
  PutFlag(h + kTimeMarkSet, v.timeMarkSet);
  PutU32(h + kTimeMarkPos, v.timeMarkPos);
  PutI32(h + kTimeMarkColumn, v.timeMarkColumn);
  for (std::size_t i = 0; i < v.history.size(); ++i) PutU32(h + kHistory + 4 * i, v.history[i]);
  PutU32(h + kHistoryHead, v.historyHead);
  PutU32(h + kHistoryWrite, v.historyWrite);
  PutU32(h + kHistoryRead, v.historyRead);
  PutFlag(h + kHistoryEmpty, v.historyEmpty);
  PutFlag(h + kCanStepBack, v.canStepBack);
  PutFlag(h + kCanStepForward, v.canStepForward);
  PutFlag(h + kStepping, v.stepping);
  PutFlag(h + kZoomAvailable, v.zoomAvailable);
  PutFlag(h + kViewReserved, v.reserved);
  for (std::size_t i = 0; i < v.zoomTable.size(); ++i) {
    PutU32(h + kZoomTable + 4 * i, v.zoomTable[i]);
  }
  PutU32(h + kStandardZoomLevel, v.standardZoomLevel);
  PutU32(h + kZoomLevelCount, v.zoomLevelCount);
  PutU32(h + kZoomLevel, v.zoomLevel);
}

// Mirrors EncodeView offset for offset; values are taken as stored, with no range checks.
ViewState DecodeView(const uint8_t* h) {
  ViewState v;
  v.cursorPos = GetU32(h + kCursorPos);
  v.windowStart = GetU32(h + kWindowStart);
  v.cursorColumn = GetI32(h + kCursorColumn);
  v.timeMarkSet = GetFlag(h + kTimeMarkSet);
  v.timeMarkPos = GetU32(h + kTimeMarkPos);
  v.timeMarkColumn = GetI32(h + kTimeMarkColumn);
  for (std::size_t i = 0; i < v.history.size(); ++i) v.history[i] = GetU32(h + kHistory + 4 * i);
  v.historyHead = GetU32(h + kHistoryHead);
  v.historyWrite = GetU32(h + kHistoryWrite);
  v.historyRead = GetU32(h + kHistoryRead);
  v.historyEmpty = GetFlag(h + kHistoryEmpty);
  v.canStepBack = GetFlag(h + kCanStepBack);
  v.canStepForward = GetFlag(h + kCanStepForward);
  v.stepping = GetFlag(h + kStepping);
  v.zoomAvailable = GetFlag(h + kZoomAvailable);
  v.reserved = GetFlag(h + kViewReserved);
  for (std::size_t i = 0; i < v.zoomTable.size(); ++i) {
    v.zoomTable[i] = GetU32(h + kZoomTable + 4 * i);
  }
  v.standardZoomLevel = GetU32(h + kStandardZoomLevel);
  v.zoomLevelCount = GetU32(h + kZoomLevelCount);
  v.zoomLevel = GetU32(h + kZoomLevel);
  return v;
}

}  // namespace

// Adds the bytes as unsigned values; even 4096 bytes of 0xFF sum to 1044480, so neither block's
// sum can wrap before the cast.
int32_t ByteSum(const uint8_t* bytes, std::size_t count) {
  uint32_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<int32_t>(sum);
}

HeaderBytes EncodeHeader(const DocumentHeader& header, const OutputSettings& output,
                         const ViewState& view, const EditingFlags& flags,
                         std::string_view applicationTag, int32_t layoutKind) {
  // Zero-initialised, so every gap between fields is zero and the byte sum depends only on the
  // fields.
  HeaderBytes h{};
  PutI64(h.data() + 0, header.totalTime);
  PutU32(h.data() + 8, header.samplingTime100);
  PutU32(h.data() + 12, header.sampleCount);
  PutU32(h.data() + 16, header.samplingStep);
  PutU32(h.data() + 20, header.reserved);
  PutI32(h.data() + 24, header.revisionStamp);
  PutI32(h.data() + 28, header.creationStamp);
  PutI32(h.data() + 32, header.editCount);
  PutText(h.data() + kTagOffset, header.documentTag, DocumentHeader::kTagBytes);
  const auto words = flags.ToFileWords();
  for (std::size_t i = 0; i < words.size(); ++i) PutI32(h.data() + kFlagOffset + 4 * i, words[i]);
  PutText(h.data() + kApplicationTagOffset, applicationTag, waveform_file::kApplicationTagBytes);
  EncodeView(h.data(), view);
  PutU32(h.data() + kOutputOffset + 0, output.startControl);
  PutU32(h.data() + kOutputOffset + 4, output.outputMode);
  PutU32(h.data() + kOutputOffset + 8, output.triggerPolarity);
  PutU32(h.data() + kOutputOffset + 12, output.repeatCount);
  PutU32(h.data() + kOutputOffset + 16, output.outputRange);
  // The sum covers every byte before kHeaderSumOffset, so it is computed only after all of those
  // fields are placed; the layout kind is stored after it.
  PutI32(h.data() + kHeaderSumOffset, ByteSum(h.data(), kHeaderSumOffset));
  PutI32(h.data() + kLayoutKindOffset, layoutKind);
  return h;
}

bool HeaderIsValid(const HeaderBytes& h) {
  const uint64_t totalTime = GetU64(h.data() + 0);
  const uint32_t samplingTime100 = GetU32(h.data() + 8);
  const uint32_t sampleCount = GetU32(h.data() + 12);
  const uint32_t samplingStep = GetU32(h.data() + 16);
  // For example, samplingTime100 1000 with step 1 and 20 samples passes only with a total time of
  // 20000.
  if (samplingTime100 < 1 || samplingTime100 > kMaxSamplingTime100) return false;
  if (sampleCount < waveform_file::kMinSampleCount ||
      sampleCount > waveform_file::kMaxSampleCount) {
    return false;
  }
  // The step product wraps at 32 bits before it is widened, as the file has always been
  // checked.
  const uint32_t samplingTime = samplingStep * samplingTime100;
  if (uint64_t{samplingTime} * sampleCount != totalTime) return false;
  // The byte sum is compared last, after the field checks.
  return ByteSum(h.data(), kHeaderSumOffset) == GetI32(h.data() + kHeaderSumOffset);
}

// Expects a header that HeaderIsValid has accepted; the view state and output words are copied
// without range checks.
void DecodeHeader(const HeaderBytes& h, WaveformFileContents& c) {
  c.header.totalTime = GetI64(h.data() + 0);
  c.header.samplingTime100 = GetU32(h.data() + 8);
  c.header.sampleCount = GetU32(h.data() + 12);
  c.header.samplingStep = GetU32(h.data() + 16);
  c.header.reserved = GetU32(h.data() + 20);
  c.header.revisionStamp = GetI32(h.data() + 24);
  c.header.creationStamp = GetI32(h.data() + 28);
  c.header.editCount = GetI32(h.data() + 32);
  c.header.documentTag = GetText(h.data() + kTagOffset, DocumentHeader::kTagBytes);
  std::array<int32_t, 4> words{};
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = GetI32(h.data() + kFlagOffset + 4 * i);
  c.editingFlags = EditingFlags::FromFileWords(words);
  c.applicationTag = GetText(h.data() + kApplicationTagOffset, waveform_file::kApplicationTagBytes);
  c.viewState = DecodeView(h.data());
  // Each narrowing keeps only the low bits: a stored word 0x105 reads as 5 for the 8-bit fields.
  c.outputSettings.startControl = static_cast<uint8_t>(GetU32(h.data() + kOutputOffset + 0));
  c.outputSettings.outputMode = static_cast<uint8_t>(GetU32(h.data() + kOutputOffset + 4));
  c.outputSettings.triggerPolarity = static_cast<uint8_t>(GetU32(h.data() + kOutputOffset + 8));
  c.outputSettings.repeatCount = static_cast<uint16_t>(GetU32(h.data() + kOutputOffset + 12));
  // The instrument is sent only the range word's low bit: that is the range the file holds.
  c.outputSettings.outputRange = static_cast<uint8_t>(GetU32(h.data() + kOutputOffset + 16) & 1);
  c.layoutKind = GetI32(h.data() + kLayoutKindOffset);
}

FooterBytes EncodeFooter(const CreationSettings& creation) {
  // Zero-initialised, so the bytes past the creation block and before the sum are zero.
  FooterBytes f{};
  const auto block = creation.ToBytes();
  std::copy(block.begin(), block.end(), f.begin());
  PutI32(f.data() + kFooterSumOffset, ByteSum(f.data(), kFooterSumOffset));
  return f;
}

bool DecodeFooter(const FooterBytes& f, CreationSettings& creation) {
  // creation is left untouched when the sum does not match; otherwise only the first
  // CreationSettings::kBytes bytes are decoded.
  if (ByteSum(f.data(), kFooterSumOffset) != GetI32(f.data() + kFooterSumOffset)) return false;
  std::array<uint8_t, CreationSettings::kBytes> block{};
  std::copy_n(f.begin(), block.size(), block.begin());
  creation = CreationSettings::FromBytes(block);
  return true;
}

}  // namespace zel::waveform_layout
