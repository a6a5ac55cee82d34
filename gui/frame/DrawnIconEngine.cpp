/*
 * Serves an icon from pictures drawn lazily, one per fixed size. ServingSize maps any request to
 * one of those sizes, Picture draws and caches a one-picture QIcon for that size, and scaledPixmap
 * lets that QIcon scale the picture and make its mode and state look. paint and pixmap both go
 * through scaledPixmap.
 */
#include "gui/frame/DrawnIconEngine.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <utility>

namespace zel {

DrawnIconEngine::DrawnIconEngine(Drawing drawing, std::vector<int> sizes)
    : drawing_(std::move(drawing)), sizes_(std::move(sizes)) {}

void DrawnIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                            QIcon::State state) {
  const QPaintDevice* device = painter->device();
  // The painter's own device decides the ratio where there is one, so a 16x16 rect at ratio 2 asks
  // for a 32x32 picture.
  const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
  painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
}

QSize DrawnIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
  const int side = ServingSize(size);
  QSize actual(side, side);
  if (actual.width() > size.width() || actual.height() > size.height())
    actual.scale(size, Qt::KeepAspectRatio);
  return actual;
}

QPixmap DrawnIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
  return scaledPixmap(size, mode, state, 1.0);
}

// Every picture has a pixel ratio of 1, so the ratio asked for changes nothing in the choice.
QPixmap DrawnIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                      qreal) {
  return Picture(ServingSize(size)).pixmap(size, 1.0, mode, state);
}

QList<QSize> DrawnIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
  QList<QSize> sizes;
  // Only normal, off pictures are drawn; other modes and states are made from them, so they report
  // no sizes of their own.
  if (mode == QIcon::Normal && state == QIcon::Off)
    for (int side : sizes_) sizes.append(QSize(side, side));
  return sizes;
}

QIconEngine* DrawnIconEngine::clone() const {
  return new DrawnIconEngine(*this);
}

int DrawnIconEngine::ServingSize(const QSize& request) const {
  // Areas are compared, so with sizes 16, 24 and 32 a 20x20 request (400) is served from 24 (576),
  // and a 40x40 request falls back to 32.
  const int area = request.width() * request.height();
  for (int side : sizes_)
    if (side * side >= area) return side;
  return sizes_.back();
}

const QIcon& DrawnIconEngine::Picture(int size) {
  auto it = drawn_.find(size);
  // Each size is drawn at most once per engine; clone copies the pictures already drawn.
  if (it == drawn_.end()) it = drawn_.emplace(size, QIcon(drawing_(size))).first;
  return it->second;
}

}  // namespace zel
