/*
 * Keeps undo steps in a deque, with done_ as the cursor between done and redoable steps and bytes_
 * as the running total of StepBytes.
 */
#include "model/EditHistory.h"

#include <algorithm>
#include <cstring>

namespace zel {

namespace {

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

EditRange EditHistory::ChangedRange(std::span<const double> before, std::span<const double> after) {
  const size_t n = std::min(before.size(), after.size());
  size_t first = 0;
  while (first < n && SameBits(before[first], after[first])) ++first;
  // Equal up to the shorter length gives an empty range at n; samples past n are not compared.
  if (first == n) return {static_cast<uint32_t>(n), static_cast<uint32_t>(n)};
  size_t end = n;
  while (end > first && SameBits(before[end - 1], after[end - 1])) --end;
  return {static_cast<uint32_t>(first), static_cast<uint32_t>(end)};
}

size_t EditHistory::StepBytes(const HistoryStep& step) {
  // Capacity is counted rather than size, because reserved space is held in memory too.
  return sizeof(HistoryStep) + step.other.capacity() * sizeof(double);
}

void EditHistory::Push(HistoryStep step) {
  while (CanRedo()) {
    bytes_ -= StepBytes(steps_.back());
    steps_.pop_back();
  }
  bytes_ += StepBytes(step);
  steps_.push_back(std::move(step));
  ++done_;
  // Always keeps the newest step even when it is over budget; decrementing done_ keeps the cursor
  // on the same steps after the front is dropped.
  while (bytes_ > kBudgetBytes && steps_.size() > 1) {
    bytes_ -= StepBytes(steps_.front());
    steps_.pop_front();
    --done_;
  }
}

void EditHistory::Clear() {
  steps_.clear();
  done_ = 0;
  bytes_ = 0;
}

}  // namespace zel
