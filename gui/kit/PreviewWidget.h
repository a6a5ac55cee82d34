#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "view/ColumnPlot.h"

class QPainter;

namespace zel {

// The preview of a segment in the creation, modification and conversion dialogs: a white
// plot from +11 V (top row) to -6 V (bottom row) with a grey grid at every volt, black lines
// at +10, +5, 0 and -5 V, voltage labels left of the plot and the segment as one vertical
// line per pixel column. A current segment is blue with yellow clip dots; a stale one keeps
// showing in pale blue and pale yellow until the next Create.
//
// The widget covers the preview frame plus a margin on its left for the labels: place it
// with SetFrame() in its parent's pixels. A dialog that draws with the mouse (the
// modification dialog) derives from it and maps its events through PlotRect().
class PreviewWidget : public QWidget {
  Q_OBJECT

 public:
  // Room left of the frame for the widest label ("+10.0V") and its four-pixel gap.
  static constexpr int kLabelMargin = 44;

  explicit PreviewWidget(QWidget* parent = nullptr);

  // The preview control's rectangle in the parent's pixels (the black one-pixel frame).
  void SetFrame(const QRect& frame);
  // The frame and the inner plot rectangle (inset by one pixel), in this widget's pixels.
  QRect FrameRect() const;
  QRect PlotRect() const;

  // Maps the samples onto the plot's columns and shows them as current.
  void SetSegment(const double* samples, uint32_t count);
  // Current segments are drawn in full colours, stale ones pale.
  void SetCurrent(bool current);
  // Nothing to show (no segment generated yet, or a failed Create).
  void ClearSegment();
  bool HasSegment() const { return !columns_.empty(); }
  bool IsCurrent() const { return current_; }
  const std::vector<PreviewColumn>& Columns() const { return columns_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<PreviewColumn> columns_;
  bool current_ = false;
};

// The colours of a plotted segment.
inline const QColor kTraceColour(0, 0, 255);
inline const QColor kClipColour(255, 255, 0);
inline const QColor kStaleTraceColour(200, 200, 255);
inline const QColor kStaleClipColour(255, 255, 200);

// Draws columns computed for the plot rectangle `plot` (both edges inside): a line from
// each column's smallest to largest row, and a clip dot on the plot's bottom (below the
// scale) or top row (above it).
void PaintColumns(QPainter& painter, const std::vector<PreviewColumn>& columns, const QRect& plot,
                  bool current);

}  // namespace zel
