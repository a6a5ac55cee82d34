#pragma once

#include <cstdint>
#include <string>

#include "model/CreationSettings.h"
#include "model/OutputSettings.h"

namespace zel {

// The document's fields that travel in the waveform file header, in file order.
struct DocumentHeader {
  static constexpr std::size_t kTagBytes = 8;

  int64_t totalTime = 0;         // ns
  uint32_t samplingTime100 = 0;  // sampling time in steps of samplingStep
  uint32_t sampleCount = 0;
  uint32_t samplingStep = 100;  // ns; always 100 in the document
  uint32_t reserved = 0;
  int32_t revisionStamp = 0;
  int32_t creationStamp = 0;
  int32_t editCount = 0;
  std::string documentTag;  // raw bytes, at most 8 in the document; never shown

  bool operator==(const DocumentHeader&) const = default;
};

// Everything the document hands to the file writer.
struct DocumentFileData {
  DocumentHeader header;
  OutputSettings outputSettings;
  CreationSettings creationSettings;
};

}  // namespace zel
