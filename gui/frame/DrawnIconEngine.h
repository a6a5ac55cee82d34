#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QPixmap>
#include <functional>
#include <map>
#include <vector>

namespace zel {

// An icon drawn at a fixed set of sizes, each picture drawn only when Qt first asks for it.
// A request is served by the size an icon holding every picture would serve it from (the
// smallest whose area is at least the request's, else the largest), and a one-picture icon
// scales that picture and makes its disabled or selected look: the pixels are those of an
// icon with all its pictures drawn up front, at the cost of the pictures actually shown.
class DrawnIconEngine : public QIconEngine {
 public:
  using Drawing = std::function<QPixmap(int size)>;

  // `sizes` in ascending order; the pictures are for the normal mode and the off state.
  DrawnIconEngine(Drawing drawing, std::vector<int> sizes);

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override;
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
  QIconEngine* clone() const override;

 private:
  int ServingSize(const QSize& request) const;
  const QIcon& Picture(int size);

  Drawing drawing_;
  std::vector<int> sizes_;
  std::map<int, QIcon> drawn_;
};

}  // namespace zel
