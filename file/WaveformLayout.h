#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "file/WaveformFile.h"

namespace zel {

// The byte layout of the waveform file's header and footer, without any file access.
namespace waveform_layout {

using HeaderBytes = std::array<uint8_t, waveform_file::kHeaderBytes>;
using FooterBytes = std::array<uint8_t, waveform_file::kFooterBytes>;

inline constexpr std::size_t kHeaderSumOffset = 1016;
inline constexpr std::size_t kLayoutKindOffset = 1020;
inline constexpr std::size_t kFooterSumOffset = 4092;

// The sum of the unsigned byte values of bytes[0 .. count - 1].
int32_t ByteSum(const uint8_t* bytes, std::size_t count);

// Header with headerSum over bytes 0..1015; layoutKind at 1020 lies outside the sum.
HeaderBytes EncodeHeader(const DocumentHeader& header, const OutputSettings& output,
                         const ViewState& view, const EditingFlags& flags,
                         std::string_view applicationTag, int32_t layoutKind);
// The structural checks of a header: sampling steps, sample count, total time and sum.
bool HeaderIsValid(const HeaderBytes& bytes);
// Decodes a header that passed HeaderIsValid into contents (all but the creation settings).
void DecodeHeader(const HeaderBytes& bytes, WaveformFileContents& contents);

FooterBytes EncodeFooter(const CreationSettings& creation);
// False when footerSum does not match; otherwise the creation settings of bytes 0..359.
bool DecodeFooter(const FooterBytes& bytes, CreationSettings& creation);

}  // namespace waveform_layout
}  // namespace zel
