#pragma once

#include <cstdint>
#include <vector>

#include "gui/kit/PreviewWidget.h"
#include "view/ColumnPlot.h"

namespace zel {

// The preview of the modification dialog: the scale of every preview, the copy as taken
// from the waveform in tan beneath, and the work copy over it in blue with yellow clip
// dots. Without a copy only the scale shows.
class ModifyPreview : public PreviewWidget {
  Q_OBJECT

 public:
  explicit ModifyPreview(QWidget* parent = nullptr);

  // Both traces over the first `count` samples of each copy.
  void SetTraces(const double* reference, const double* work, uint32_t count);
  // The work copy changed (an operation or a stroke of the mouse).
  void SetWork(const double* work, uint32_t count);
  void ClearTraces();
  bool HasTraces() const { return !work_.empty(); }
  const std::vector<PreviewColumn>& WorkColumns() const { return work_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<PreviewColumn> Columns(const double* samples, uint32_t count) const;

  std::vector<PreviewColumn> reference_;
  std::vector<PreviewColumn> work_;
};

// The colour of the copy as taken from the waveform.
inline const QColor kReferenceTraceColour(205, 179, 139);

}  // namespace zel
