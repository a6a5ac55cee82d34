// The document's undo history under random sequences of edits (some given up), total-time
// changes, undos, redos and saves, against a model that keeps a whole copy of every state: after
// each step the document holds exactly the samples and timing of the model's current state, offers
// undo and redo exactly when the model can, counts its edits and tells whether it is
// modified as the model does.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "model/CTAMDoc.h"
#include "model/DocumentEdit.h"

namespace {

using zel::fuzz::Require;

struct State {
  uint32_t samplingTime;
  std::vector<double> samples;
  uint64_t identity;
};

constexpr uint32_t kMaxCount = 2048;

class Input {
 public:
  Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t Below(uint32_t limit) { return (uint32_t{Byte()} << 8 | Byte()) % limit; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

void Compare(const zel::CTAMDoc& doc, const std::vector<State>& states, std::size_t current,
             uint64_t saved) {
  const State& s = states[current];
  Require(doc.SampleCount() == s.samples.size());
  Require(doc.SamplingTime() == s.samplingTime);
  Require(std::memcmp(doc.Samples(), s.samples.data(), s.samples.size() * sizeof(double)) == 0);
  Require(doc.UndoAvailable() == (current > 0));
  Require(doc.RedoAvailable() == (current + 1 < states.size()));
  Require(doc.EditCount() == static_cast<int32_t>(current));
  Require(doc.IsModified() == (s.identity != saved));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Input in(data, size);
  zel::CTAMDoc doc;
  const uint32_t count = 20 + in.Below(kMaxCount - 20);
  Require(doc.NewWaveform(1000, count));
  std::vector<State> states = {{1000, std::vector<double>(count, 0.0), 0}};
  std::size_t current = 0;
  uint64_t saved = 0;
  uint64_t identities = 0;
  const auto push = [&](State next) {
    states.resize(current + 1);
    next.identity = ++identities;
    states.push_back(std::move(next));
    ++current;
  };
  for (int step = 0; step < 400 && !in.Empty(); ++step) {
    switch (in.Byte() % 5) {
      case 0: {  // an edit of a stretch to one value
        State next = states[current];
        const uint32_t n = static_cast<uint32_t>(next.samples.size());
        const uint32_t first = in.Below(n);
        const uint32_t end = first + 1 + in.Below(n - first);
        const double value = static_cast<int8_t>(in.Byte()) / 8.0;
        {
          zel::DocumentEdit edit(doc);
          for (uint32_t i = first; i < end; ++i) {
            edit.Samples()[i] = value;
            next.samples[i] = value;
          }
          // Some edits are given up: the document is as it was.
          if (in.Byte() % 8 != 0) {
            edit.Commit();
            push(std::move(next));
          }
        }
        break;
      }
      case 1: {  // another length, the samples kept by index and a longer tail zero
        State next = states[current];
        const uint32_t n = 20 + in.Below(kMaxCount - 20);
        const uint32_t samplingTime = 100 * (1 + in.Below(50));
        zel::DocumentEdit edit(doc);
        if (edit.SetTiming(samplingTime, n)) {
          edit.Commit();
          next.samples.resize(n, 0.0);
          next.samplingTime = samplingTime;
          push(std::move(next));
        }
        break;
      }
      case 2:
        Require(doc.Undo() == (current > 0));
        if (current > 0) --current;
        break;
      case 3:
        Require(doc.Redo() == (current + 1 < states.size()));
        if (current + 1 < states.size()) ++current;
        break;
      case 4:
        doc.MarkSaved();
        saved = states[current].identity;
        break;
    }
    Compare(doc, states, current, saved);
  }
  return 0;
}
