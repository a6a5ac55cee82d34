#pragma once

#include <QProxyStyle>

namespace zel {

// The application's style for the main window's tool bars, drawing every pixel as that style
// does. A tool bar's background is drawn once for each rectangle of the area being painted,
// clipped to it. Under a single rectangle the raster engine paints the translucent edge lines
// on the window's thread; under the area of a bar whose children are partly opaque (the
// information bar's fields), it would split each line into pieces for its thread pool and wait
// for every piece, at each paint of the bar.
class ToolBarStyle : public QProxyStyle {
 public:
  explicit ToolBarStyle(QObject* parent);

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
};

}  // namespace zel
