// The toolbar pictures and the program icon are drawn one size at a time when first shown;
// every size, mode and pixel ratio Qt may ask for gives the pixels of an icon that holds
// all its sizes drawn up front.
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <functional>
#include <vector>

#include "gui/frame/ToolbarIcons.h"

using namespace zel;

namespace {

QIcon DrawnUpFront(const std::function<QPixmap(int)>& picture, std::vector<int> sizes) {
  QIcon icon;
  for (int size : sizes) icon.addPixmap(picture(size));
  return icon;
}

QImage Painted(const QIcon& icon, const QSize& size, qreal ratio, QIcon::Mode mode) {
  QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.paint(&painter, QRect(QPoint(0, 0), size), Qt::AlignCenter, mode);
  return image;
}

// Compares both icons on every request; a failure names the request.
void CompareIcons(const QIcon& lazy, const QIcon& reference) {
  QCOMPARE(lazy.availableSizes(), reference.availableSizes());
  const QList<QSize> requests = {{8, 8},     {16, 16},   {20, 20}, {24, 24}, {31, 31},
                                 {32, 32},   {40, 40},   {48, 48}, {64, 64}, {100, 100},
                                 {256, 256}, {300, 300}, {16, 40}, {50, 20}};
  for (const QSize& size : requests)
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
      for (QIcon::State state : {QIcon::Off, QIcon::On})
        for (qreal ratio : {1.0, 1.5, 2.0}) {
          const QByteArray what = QByteArray::number(size.width()) + "x" +
                                  QByteArray::number(size.height()) + " mode " +
                                  QByteArray::number(mode) + " state " + QByteArray::number(state) +
                                  " ratio " + QByteArray::number(ratio);
          QVERIFY2(lazy.actualSize(size, mode, state) == reference.actualSize(size, mode, state),
                   what);
          const QPixmap a = lazy.pixmap(size, ratio, mode, state);
          const QPixmap b = reference.pixmap(size, ratio, mode, state);
          QVERIFY2(a.devicePixelRatio() == b.devicePixelRatio(), what);
          QVERIFY2(a.toImage() == b.toImage(), what);
          QVERIFY2(Painted(lazy, size, ratio, mode) == Painted(reference, size, ratio, mode), what);
        }
}

}  // namespace

class DrawnIconsTest : public QObject {
  Q_OBJECT

 private slots:
  void toolbarPictures_data() {
    QTest::addColumn<QString>("name");
    for (const char* name :
         {"new",          "open",        "save",   "undo",    "sine",     "rectangle", "dc",
          "ramp",         "exponential", "noise",  "formula", "modify",   "external",  "zoomWhole",
          "zoomStandard", "zoomMax",     "zoomIn", "zoomOut", "spectrum", "output",    "about"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }
  void toolbarPictures() {
    QFETCH(QString, name);
    const auto picture = [name](int size) { return ToolbarPicture(name, size); };
    CompareIcons(ToolbarIcon(name), DrawnUpFront(picture, {16, 24, 32, 48}));
  }

  void programIcon() {
    CompareIcons(ProgramIcon(), DrawnUpFront(ProgramPicture, {16, 24, 32, 48, 64, 128, 256}));
  }
};

QTEST_MAIN(DrawnIconsTest)
#include "drawn_icons_test.moc"
