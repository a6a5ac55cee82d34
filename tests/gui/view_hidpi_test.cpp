// The waveform view on a screen with a device pixel ratio of 2 (the test runs with
// QT_SCALE_FACTOR=2): the image has twice the pixels each way, the layout's geometry is
// scaled, and the trace and the scale's texts use the device pixels rather than doubling
// the ones of ratio 1.
#include <QTest>
#include <cmath>
#include <memory>

#include "gui/view/CTAMView.h"
#include "gui/view/ViewRenderer.h"
#include "model/CTAMDoc.h"

using namespace zel;

namespace {

constexpr uint32_t kCount = 10000;

// True when every 2 × 2 block of the rectangle is one colour, as a doubled image would be.
bool OnlyDoubledPixels(const QImage& image, const QRect& area) {
  for (int y = area.top(); y < area.bottom(); y += 2)
    for (int x = area.left(); x < area.right(); x += 2) {
      const QRgb p = image.pixel(x, y);
      if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p ||
          image.pixel(x + 1, y + 1) != p)
        return false;
    }
  return true;
}

}  // namespace

class ViewHiDpiTest : public QObject {
  Q_OBJECT

  FixedClock clock_{1700000000};
  std::unique_ptr<CTAMDoc> doc_;
  std::unique_ptr<CTAMView> view_;

 private slots:
  void init() {
    doc_ = std::make_unique<CTAMDoc>(clock_);
    QVERIFY(doc_->NewWaveform(1000, kCount));
    for (uint32_t i = 0; i < kCount; ++i) doc_->Samples()[i] = 4.0 * std::sin(i * 0.01);
    doc_->Samples()[6100] = -10;  // below the scale
    view_ = std::make_unique<CTAMView>(*doc_);
    view_->resize(1022, 600);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    QCOMPARE(view_->devicePixelRatio(), 2.0);
    view_->ResetView();
  }
  void cleanup() {
    view_.reset();
    doc_.reset();
  }

  void layoutScaledToDevicePixels() {
    const QImage& image = view_->Image();
    QCOMPARE(image.devicePixelRatio(), 2.0);
    QCOMPARE(image.size(), QSize(2044, 1200));
    // The layout is the one of a 1022 × 600 client; each of its pixels is a 2 × 2 block.
    const ViewLayout& l = view_->Layout();
    QCOMPARE(l.Columns(), 933);
    const QRgb black = ViewRenderer::kBlack;
    for (auto [x, y] : {std::pair{20, 300}, {1002, 300}, {500, 47}, {500, 579}})
      for (int dx : {0, 1})
        for (int dy : {0, 1}) QCOMPARE(image.pixel(2 * x + dx, 2 * y + dy), black);
    QCOMPARE(image.pixel(2 * 19 + 1, 600), ViewRenderer::kBackground);
    // Cursor at 0: a red line two device pixels wide, and the marker's doubled corner.
    QCOMPARE(image.pixel(2 * 62, 2 * 300), ViewRenderer::kCursor);
    QCOMPARE(image.pixel(2 * 62 + 1, 2 * 300), ViewRenderer::kCursor);
    QCOMPARE(image.pixel(2 * 57 + 1, 2 * 24 + 1), ViewRenderer::kMarkerCorner);
    // The bands, frames and grid away from texts and trace are doubled pixels.
    QVERIFY(OnlyDoubledPixels(image, QRect(2 * 20, 2 * 23, 2 * 980, 2 * 24)));
  }

  void traceAndTextsAtDeviceResolution() {
    const QImage& image = view_->Image();
    const ViewLayout& l = view_->Layout();
    const QRect plot(2 * l.plotArea.left, 2 * l.plotArea.top, 2 * l.Columns(),
                     2 * (l.plotArea.bottom - l.plotArea.top + 1));
    QVERIFY(!OnlyDoubledPixels(image, plot));
    // The trace is one device pixel wide where it runs steeply: some device column holds
    // trace pixels its neighbour in the same layout column does not.
    int thin = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
      for (int x = plot.left(); x < plot.right(); x += 2)
        if ((image.pixel(x, y) == ViewRenderer::kTrace) !=
            (image.pixel(x + 1, y) == ViewRenderer::kTrace))
          ++thin;
    QVERIFY2(thin > 500, qPrintable(QString::number(thin)));
    // The sample below the scale puts a yellow dot on the plot's bottom device rows.
    int dots = 0;
    for (int x = plot.left(); x <= plot.right(); ++x)
      dots += image.pixel(x, plot.bottom()) == ViewRenderer::kClipDot;
    QVERIFY(dots >= 1 && dots <= 2);
    // The time labels and voltage labels are drawn with device-sized glyphs.
    QVERIFY(!OnlyDoubledPixels(image, QRect(0, 0, 2044, 2 * 18)));
    QVERIFY(!OnlyDoubledPixels(image, QRect(0, 2 * 48, 2 * l.plotArea.left - 8, 2 * 500)));
  }

  // Cursor moves repaint a few columns; the result equals a whole drawing at ratio 2 too.
  void partialRepaintsMatchAWholeDrawing() {
    view_->PlaceTimeMark(3000);
    view_->MoveCursor(4321);
    view_->RemoveTimeMark();
    view_->MoveCursor(10);
    const QImage partial = view_->Image().copy();
    view_->Redraw();
    QVERIFY(partial == view_->Image());
    // The screen shows the image one to one.
    const QImage shot = view_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.size(), QSize(2044, 1200));
    QVERIFY(shot == view_->Image().convertToFormat(QImage::Format_RGB32));
  }
};

QTEST_MAIN(ViewHiDpiTest)
#include "view_hidpi_test.moc"
