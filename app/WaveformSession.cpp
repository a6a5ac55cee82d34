/*
 * Keeps one open waveform together with its flags, tag and view, and applies New, Open and Save to
 * all of them together. Open reads into a scratch buffer first and changes the session only after
 * the file is accepted. Then layoutKind_ and ownLayout_ decide whether the file's flags, tag,
 * creation settings and view are taken, or defaults are restored with viewNeedsReset_ set.
 */
#include "app/WaveformSession.h"

#include <algorithm>
#include <new>
#include <span>

#include "app/AppInfo.h"

namespace zel {

WaveformSession::WaveformSession(const Clock& clock)
    : doc_(std::make_unique<CTAMDoc>(clock)), layoutKind_(FileLayoutKind()) {}

bool WaveformSession::New(uint32_t samplingTimeNs, uint32_t count) {
  if (!doc_->NewWaveform(samplingTimeNs, count)) return false;
  flags_ = EditingFlags{};
  tag_.clear();
  ownLayout_ = true;
  layoutKind_ = FileLayoutKind();
  viewNeedsReset_ = true;
  return true;
}

FileResult WaveformSession::Open(const std::filesystem::path& path) {
  // Read beside the document, which a refused file leaves as it was; pages of the buffer
  // that a short file does not reach are never touched.
  const std::unique_ptr<double[]> buffer(new (std::nothrow) double[MaxSamples]);
  // The nothrow allocation turns a failed buffer of MaxSamples doubles into a message instead of
  // an exception.
  if (!buffer) return {false, "ファイル読込みのためのメモリが確保できませんでした。"};
  WaveformFileContents contents;
  FileResult result = ReadWaveformFile(path, std::span<double>(buffer.get(), MaxSamples),
                                       FileLayoutKind(), contents);
  if (!result.ok) return result;
  const std::span<const double> samples(buffer.get(),
                                        std::min(contents.header.sampleCount, MaxSamples));
  layoutKind_ = contents.layoutKind;
  // A file of the program's own kind whose creation settings could not be read is handled like a
  // file of another kind.
  ownLayout_ = contents.layoutKind == FileLayoutKind() && contents.creationSettingsRead;
  if (ownLayout_) {
    flags_ = contents.editingFlags;
    tag_ = contents.applicationTag;
    doc_->LoadFromFile(contents.header, contents.outputSettings, contents.creationSettings,
                       samples);
    view_ = contents.viewState;
    viewNeedsReset_ = false;
  } else {
    flags_ = EditingFlags{};
    tag_.clear();
    doc_->LoadBasicFromFile(contents.header, contents.outputSettings, samples);
    viewNeedsReset_ = true;
  }
  return result;
}

FileResult WaveformSession::Save(const std::filesystem::path& path) {
  const FileResult result = WriteWaveformFile(
      path, doc_->GetFileData(), std::span<const double>(doc_->Samples(), doc_->SampleCount()),
      view_, flags_, tag_, FileLayoutKind());
  if (result.ok) doc_->MarkSaved();
  return result;
}

void WaveformSession::SetView(const ViewState& view) {
  view_ = view;
  viewNeedsReset_ = false;
}

}  // namespace zel
