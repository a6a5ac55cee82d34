#include "gui/frame/ToolBarStyle.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace zel {

// A style of the application's kind of its own: a proxy owns and deletes its base style.
ToolBarStyle::ToolBarStyle(QObject* parent)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
  setParent(parent);
}

void ToolBarStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
  if (element != CE_ToolBar) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  // The area being painted is the engine's system clip, in device pixels.
  const QTransform toLogical = painter->deviceTransform().inverted();
  const QRegion painted = painter->paintEngine()->systemClip();
  const QRectF bar = option->rect;
  painter->save();
  if (painted.rectCount() <= 1) {
    painter->setClipRect(bar, Qt::IntersectClip);
    QProxyStyle::drawControl(element, option, painter, widget);
  } else {
    for (const QRect& r : painted) {
      const QRectF part = toLogical.mapRect(QRectF(r)) & bar;
      if (part.isEmpty()) continue;
      painter->setClipRect(part);
      QProxyStyle::drawControl(element, option, painter, widget);
    }
  }
  painter->restore();
}

}  // namespace zel
