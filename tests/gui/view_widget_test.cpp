// The waveform view on real pixels of its off-screen image, its information bar texts and
// its saved state, for a 1022 × 600 client.
#include <QMap>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <limits>
#include <memory>

#include "gui/frame/CommandIds.h"
#include "gui/view/CTAMView.h"
#include "gui/view/ViewRenderer.h"
#include "model/CTAMDoc.h"

using namespace zel;

namespace {

constexpr uint32_t kCount = 10000;  // 10 mS at 1 uS
constexpr QRgb kGreyBackground = ViewRenderer::kBackground;

}  // namespace

class ViewWidgetTest : public QObject {
  Q_OBJECT

  FixedClock clock_{1700000000};
  std::unique_ptr<CTAMDoc> doc_;
  std::unique_ptr<CTAMView> view_;
  QMap<int, QString> fields_;

  QRgb Pixel(int x, int y) const { return view_->Image().pixel(x, y); }
  QRgb Face() const { return ViewRenderer().ButtonFace(); }
  // A cursor or time-mark move repaints a few columns; the result must be what a whole
  // drawing of the same state gives.
  void ExpectSameAsWholeDrawing(const char* what) {
    const QImage partial = view_->Image().copy();
    view_->Redraw();
    QVERIFY2(partial == view_->Image(), what);
  }

 private slots:
  void init() {
    doc_ = std::make_unique<CTAMDoc>(clock_);
    QVERIFY(doc_->NewWaveform(1000, kCount));
    double* s = doc_->Samples();
    for (uint32_t i = 0; i < kCount; ++i) s[i] = 2.5 + ((i * 37) % 11) * 0.1;
    s[5000] = 20;   // above the scale
    s[6100] = -10;  // below the scale
    s[kCount - 1] = -1.25;
    view_ = std::make_unique<CTAMView>(*doc_);
    fields_.clear();
    connect(view_.get(), &CTAMView::infoTextChanged,
            [this](int id, const QString& text) { fields_[id] = text; });
    view_->resize(1022, 600);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    view_->ResetView();
  }
  void cleanup() {
    view_.reset();
    doc_.reset();
  }

  void layoutOnPixels() {
    const ViewLayout& l = view_->Layout();
    QCOMPARE(view_->Image().size(), QSize(1022, 600));
    QCOMPARE(l.Columns(), 933);
    QCOMPARE(l.VoltageRow(0), 389);
    const QRgb black = ViewRenderer::kBlack;
    // Graph frame (20, 47, 1002, 579) with the grey client outside it.
    for (auto [x, y] : {std::pair{20, 300}, {1002, 300}, {500, 47}, {500, 579}})
      QCOMPARE(Pixel(x, y), black);
    for (auto [x, y] : {std::pair{19, 300}, {1003, 300}, {500, 580}, {500, 46}})
      QCOMPARE(Pixel(x, y), kGreyBackground);
    // Plot frame (61, 54, 995, 572) inside the button-face graph.
    for (auto [x, y] : {std::pair{61, 300}, {995, 300}, {300, 54}, {300, 572}})
      QCOMPARE(Pixel(x, y), black);
    for (auto [x, y] : {std::pair{60, 300}, {996, 300}, {300, 53}, {300, 573}, {21, 48}})
      QCOMPARE(Pixel(x, y), Face());
    // The time label band over the black line under the tick band.
    QCOMPARE(Pixel(1010, 3), Face());
    QCOMPARE(Pixel(1010, 22), black);
    QCOMPARE(Pixel(1010, 23), kGreyBackground);
  }

  void bandsGridAndTrace() {
    const ViewLayout& l = view_->Layout();
    const int x = 300;  // no time grid line, cursor or clip mark here
    // -5 … +5 V band white, the rest of the plot button face; 0 V's line black, +1 V's grey.
    QCOMPARE(Pixel(x, l.VoltageRow(5) + 1), ViewRenderer::kWhite);
    QCOMPARE(Pixel(x, l.VoltageRow(5) - 1), Face());
    QCOMPARE(Pixel(x, l.VoltageRow(-5) - 1), ViewRenderer::kWhite);
    QCOMPARE(Pixel(x, l.VoltageRow(-5) + 1), Face());
    QCOMPARE(Pixel(x, 389), ViewRenderer::kBlack);
    QCOMPARE(Pixel(x, l.VoltageRow(1)), ViewRenderer::kGrid);
    QCOMPARE(Pixel(x, l.VoltageRow(11)), ViewRenderer::kGrid);
    QCOMPARE(Pixel(x, l.VoltageRow(-6)), ViewRenderer::kGrid);
    // The trace between 2.5 and 3.5 V.
    QCOMPARE(Pixel(x, l.VoltageRow(3.0)), ViewRenderer::kTrace);
    QCOMPARE(Pixel(x, l.VoltageRow(3.7)), ViewRenderer::kWhite);
    // Time grid every 2 mS: position 2000 on column 249, a tick over it and a grey line.
    QCOMPARE(Pixel(249, 20), ViewRenderer::kBlack);
    QCOMPARE(Pixel(249, l.VoltageRow(-3.5)), ViewRenderer::kGrid);
    QCOMPARE(Pixel(250, l.VoltageRow(-3.5)), ViewRenderer::kWhite);
    // Samples beyond the scale: a yellow dot on the top or bottom row of their column.
    auto dotsOnRow = [this, &l](int y) {
      QList<int> xs;
      for (int x = l.Left(); x <= l.Right(); ++x)
        if (Pixel(x, y) == ViewRenderer::kClipDot) xs << x;
      return xs;
    };
    // Sample 5000 lies half-way, where rounding may pick either neighbour.
    const QList<int> above = dotsOnRow(l.plotArea.top);
    QCOMPARE(above.size(), 1);
    QVERIFY(qAbs(above[0] - 529) <= 1);
    QCOMPARE(dotsOnRow(l.plotArea.bottom), QList<int>{631});
    QCOMPARE(Pixel(x, l.plotArea.top), ViewRenderer::kGrid);

    doc_->SetOutputRange(1);
    view_->Redraw();
    QCOMPARE(Pixel(x, l.VoltageRow(10) + 1), ViewRenderer::kWhite);
    QCOMPARE(Pixel(x, l.VoltageRow(-0.5)), Face());
  }

  void labels() {
    auto blackIn = [this](int x0, int y0, int x1, int y1) {
      int n = 0;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += Pixel(x, y) == ViewRenderer::kBlack;
      return n;
    };
    // "0.0V" ends 4 pixels left of the plot, its cell centred on the 0 V line.
    QVERIFY(blackIn(34, 382, 57, 394) > 10);
    QCOMPARE(blackIn(58, 382, 60, 394), 0);
    // "0 mS" centred over the plot's first column, above the tick band.
    QVERIFY(blackIn(50, 5, 73, 17) > 10);
    QCOMPARE(blackIn(50, 0, 73, 4), 0);
  }

  void cursorAndTimeMark() {
    const ViewLayout& l = view_->Layout();
    // Cursor at 0: red line on the plot's first column, marker centred on it.
    QCOMPARE(Pixel(62, 35), ViewRenderer::kCursor);
    QCOMPARE(Pixel(62, l.plotArea.bottom), ViewRenderer::kCursor);
    QCOMPARE(Pixel(62, 29), ViewRenderer::kCursor);
    QCOMPARE(Pixel(57, 24), ViewRenderer::kMarkerCorner);
    QCOMPARE(Pixel(58, 24), ViewRenderer::kBlack);

    view_->PlaceTimeMark(3000);
    const int c = 62 + 280;  // 933 / 10000 × 3000 = 279.9
    QCOMPARE(Pixel(c, 47), ViewRenderer::kTimeMark);
    QCOMPARE(Pixel(c, 41), ViewRenderer::kTimeMark);
    QCOMPARE(Pixel(c, 46), ViewRenderer::kBlack);
    QCOMPARE(Pixel(c, l.plotArea.bottom), ViewRenderer::kTimeMark);
    ExpectSameAsWholeDrawing("time mark placed");

    view_->RemoveTimeMark();
    QCOMPARE(Pixel(c, 41), kGreyBackground);
    ExpectSameAsWholeDrawing("time mark removed");
  }

  void cursorMovesRepaintOnlyWhatChanges_data() {
    QTest::addColumn<bool>("timeMark");
    QTest::addColumn<QList<uint>>("moves");
    QTest::newRow("inside the window") << false << QList<uint>{1, 5000, 4999, 6100};
    QTest::newRow("onto and off a grid line") << false << QList<uint>{2000, 2001, 1999};
    QTest::newRow("end point and back") << false << QList<uint>{kCount, 0};
    QTest::newRow("over the time mark") << true << QList<uint>{3000, 3010, 2990, 7000};
  }
  void cursorMovesRepaintOnlyWhatChanges() {
    QFETCH(bool, timeMark);
    QFETCH(QList<uint>, moves);
    if (timeMark) view_->PlaceTimeMark(3000);
    for (uint p : moves) {
      view_->MoveCursor(p);
      QCOMPARE(view_->CursorPos(), p);
      ExpectSameAsWholeDrawing(qPrintable(QString::number(p)));
    }
  }

  // The whole plot is composed row by row; drawn instead layer by layer over every column,
  // as a partial repaint draws a few, it must come out the same, pixel for pixel.
  void wholeRedrawEqualsTheLayersDrawnOneOverAnother_data() {
    QTest::addColumn<uint>("count");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("outputRange");
    QTest::newRow("noise past both ends of the scale") << 262144u << 0 << 0;
    QTest::newRow("noise, 0 … +10 V band") << 262144u << 0 << 1;
    QTest::newRow("fewer samples than columns") << 100u << 1 << 0;
    QTest::newRow("NaN and infinities among slow steps") << 5000u << 2 << 1;
    QTest::newRow("one sample") << 1u << 1 << 0;
  }
  void wholeRedrawEqualsTheLayersDrawnOneOverAnother() {
    QFETCH(uint, count);
    QFETCH(int, kind);
    QFETCH(int, outputRange);
    QVERIFY(doc_->NewWaveform(100, count));
    double* s = doc_->Samples();
    uint32_t state = 12345;
    for (uint32_t i = 0; i < count; ++i) {
      state = state * 214013u + 2531011u;
      const double noise = -8.0 + 21.0 * ((state >> 16) & 0x7FFF) / 32767.0;
      s[i] = kind == 0 ? noise : kind == 1 ? (i % 7) * 1.75 - 4 : (i / 400) % 19 - 7.0;
    }
    if (kind == 2) {
      s[10] = std::nan("");
      s[1700] = std::numeric_limits<double>::infinity();
      s[3300] = -std::numeric_limits<double>::infinity();
    }
    doc_->SetOutputRange(static_cast<uint8_t>(outputRange));
    view_->ResetView();
    view_->PlaceTimeMark(count / 3);
    view_->MoveCursor(count / 2);
    view_->Redraw();

    const ViewRenderer renderer;
    const ViewScene scene = view_->Scene();
    const ViewLayout& l = view_->Layout();
    QImage layered = view_->Image().copy();
    for (int x = l.Left(); x <= l.Right(); ++x) renderer.RestoreColumn(layered, scene, x);
    renderer.DrawColumns(layered, scene, l.Left(), l.Right());
    renderer.DrawTimeMark(layered, l, scene.window.ColumnOfPosition(view_->TimeMarkPos()));
    renderer.DrawCursor(layered, l, scene.window.ColumnOfPosition(view_->CursorPos()));
    QCOMPARE(layered, view_->Image());
  }

  void endPointCursor() {
    view_->MoveCursor(kCount);
    QCOMPARE(Pixel(view_->Layout().Right() + 1, 300), ViewRenderer::kCursor);
    QCOMPARE(fields_[info_bar_ids::kCursorTime], QString("10.000 mS"));
    QCOMPARE(fields_[info_bar_ids::kCursorVoltage], QString("-1.25 V"));
  }

  void informationBar() {
    QCOMPARE(fields_[info_bar_ids::kTotalTime], QString("10.000 mS"));
    QCOMPARE(fields_[info_bar_ids::kSamplingTime], QString("1 uS"));
    QCOMPARE(fields_[info_bar_ids::kCursorTime], QString("0.000 mS"));
    QCOMPARE(fields_[info_bar_ids::kCursorVoltage], QString("2.50 V"));
    for (int id :
         {info_bar_ids::kTimeMarkTime, info_bar_ids::kTimeMarkVoltage, info_bar_ids::kInterval})
      QVERIFY(fields_.contains(id) && fields_[id].isEmpty());

    view_->MoveCursor(1234);
    QCOMPARE(fields_[info_bar_ids::kCursorTime], QString("1.234 mS"));
    view_->PlaceTimeMark(1000);
    QCOMPARE(fields_[info_bar_ids::kTimeMarkTime], QString("1.000 mS"));
    QCOMPARE(fields_[info_bar_ids::kTimeMarkVoltage], QString("3.20 V"));
    QCOMPARE(fields_[info_bar_ids::kInterval], QString("234 uS"));
    view_->MoveCursor(0);
    QCOMPARE(fields_[info_bar_ids::kInterval], QString("-1.000 mS"));
    view_->RemoveTimeMark();
    QVERIFY(fields_[info_bar_ids::kTimeMarkTime].isEmpty());
    QVERIFY(fields_[info_bar_ids::kInterval].isEmpty());
  }

  void zoomedWindowFollowsTheCursor() {
    ViewState s = view_->SaveViewState();
    QCOMPARE(s.zoomLevelCount, 7u);  // 10000 … 78 samples for 116 columns' narrowest window
    s.zoomLevel = 3;                 // 1250 samples
    s.windowStart = 0;
    view_->RestoreViewState(s);
    QCOMPARE(view_->WindowLength(), 1250u);
    QCOMPARE(view_->SaveViewState(), s);

    view_->MoveCursor(1249);
    QCOMPARE(view_->WindowStart(), 0u);
    ExpectSameAsWholeDrawing("inside the zoomed window");
    view_->MoveCursor(1250);  // the window's end belongs to the next window
    QCOMPARE(view_->WindowStart(), 1250u - 625u);
    view_->MoveCursor(kCount);
    QCOMPARE(view_->WindowStart(), kCount - 1250);
    QVERIFY(view_->IsVisible(kCount));
  }

  // A time mark outside the shown window must not leave a mark where it was last drawn.
  void hiddenTimeMarkIsNotDrawnAgain() {
    view_->PlaceTimeMark(500);
    ViewState s = view_->SaveViewState();
    s.zoomLevel = 3;
    s.windowStart = 5000;
    s.cursorPos = 5500;
    view_->RestoreViewState(s);
    QVERIFY(!view_->IsVisible(500));
    view_->MoveCursor(5600);
    ExpectSameAsWholeDrawing("hidden time mark");
  }

  // A file saved from a window of another size keeps its zoom table until the next reset.
  void savedZoomTableIsKeptUntilReset() {
    ViewState s = view_->SaveViewState();
    BuildZoomTable(3000, kCount, s);
    s.zoomLevel = s.zoomLevelCount;
    s.windowStart = 100;
    s.cursorPos = 120;
    view_->RestoreViewState(s);
    QCOMPARE(view_->SaveViewState().zoomTable, s.zoomTable);
    QCOMPARE(view_->WindowLength(), s.zoomTable[s.zoomLevelCount]);
    view_->ResetView();
    QCOMPARE(view_->SaveViewState().zoomLevelCount, 7u);
    QCOMPARE(view_->WindowLength(), kCount);
  }

  void brokenSavedStateIsRepaired() {
    ViewState s = view_->SaveViewState();
    s.zoomLevel = 31;
    s.cursorPos = 999999;
    view_->RestoreViewState(s);
    QCOMPARE(view_->WindowLength(), kCount);
    QCOMPARE(view_->CursorPos(), kCount);
    QVERIFY(view_->IsVisible(view_->CursorPos()));
  }

  // The same view state drawn by a view that was made at the given size from the start.
  QImage FreshDrawing(const QSize& size) {
    CTAMView fresh(*doc_);
    fresh.resize(size);
    fresh.show();
    if (!QTest::qWaitForWindowExposed(&fresh)) return {};
    fresh.RestoreViewState(view_->SaveViewState());
    return fresh.Image().copy();
  }
  bool ScrollBarsShown() const {
    return view_->horizontalScrollBar()->isVisible() || view_->verticalScrollBar()->isVisible();
  }

  // Every resize lays the view out for the new size; scroll bars come only below the
  // smallest layout and go again when the window grows back.
  void layoutFollowsTheWindow() {
    view_->PlaceTimeMark(7000);
    view_->MoveCursor(2500);
    const QImage original = view_->Image().copy();
    view_->resize(700, 400);
    QCoreApplication::processEvents();
    QCOMPARE(view_->Image().size(), QSize(700, 400));
    QCOMPARE(view_->Layout().Right(), ComputeViewLayout(700, 400).Right());
    QVERIFY(!ScrollBarsShown());
    QVERIFY(view_->Image() == FreshDrawing(QSize(700, 400)));

    view_->resize(200, 120);
    QCoreApplication::processEvents();
    QCOMPARE(view_->Image().size(), QSize(kMinLayoutWidth, kMinLayoutHeight));
    QVERIFY(ScrollBarsShown());

    view_->resize(1022, 600);
    QCoreApplication::processEvents();
    QVERIFY(!ScrollBarsShown());
    QCOMPARE(view_->viewport()->size(), QSize(1022, 600));
    QVERIFY(view_->Image() == original);
  }

  // A time mark outside the saved window still shows its time and voltage after a
  // restore, and keeps them through cursor moves.
  void timeMarkOutsideTheWindowKeepsItsFields() {
    view_->PlaceTimeMark(500);
    ViewState s = view_->SaveViewState();
    s.zoomLevel = 3;
    s.windowStart = 5000;
    s.cursorPos = 5500;
    CTAMView reopened(*doc_);
    QMap<int, QString> fields;
    connect(&reopened, &CTAMView::infoTextChanged,
            [&fields](int id, const QString& text) { fields[id] = text; });
    reopened.resize(1022, 600);
    reopened.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reopened));
    reopened.RestoreViewState(s);
    QVERIFY(!reopened.IsVisible(500));
    QCOMPARE(fields[info_bar_ids::kTimeMarkTime], QStringLiteral("0.500 mS"));
    QCOMPARE(fields[info_bar_ids::kTimeMarkVoltage],
             QStringLiteral("%1 V").arg(doc_->Samples()[500], 0, 'f', 2));
    QCOMPARE(fields[info_bar_ids::kInterval], QStringLiteral("5.000 mS"));
    reopened.MoveCursor(5600);
    reopened.MoveCursor(9000);
    QCOMPARE(fields[info_bar_ids::kTimeMarkTime], QStringLiteral("0.500 mS"));
    QCOMPARE(fields[info_bar_ids::kInterval], QStringLiteral("8.500 mS"));
  }

  void Wheel(int delta, int x, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF at(x, 300);
    QWheelEvent event(at, view_->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view_->viewport(), &event);
  }

  // The wheel scrolls a zoomed window an eighth at a time and takes the cursor along;
  // Ctrl+wheel zooms level by level about the time under the mouse.
  void wheelScrollsAndZooms() {
    Wheel(-120, 500);
    QCOMPARE(view_->WindowStart(), 0u);  // the whole waveform: nothing to scroll
    ViewState s = view_->SaveViewState();
    s.zoomLevel = 3;  // 1250 samples
    s.windowStart = 0;
    s.cursorPos = 100;
    view_->RestoreViewState(s);
    Wheel(-120, 500);
    QCOMPARE(view_->WindowStart(), 156u);
    QVERIFY(view_->IsVisible(view_->CursorPos()));
    QVERIFY(view_->CursorPos() >= 157u && view_->CursorPos() <= 160u);
    ExpectSameAsWholeDrawing("scrolled");
    Wheel(-60, 500);
    QCOMPARE(view_->WindowStart(), 156u);  // half a notch waits for the other half
    Wheel(-60, 500);
    QCOMPARE(view_->WindowStart(), 312u);
    Wheel(120 * 20, 500);
    QCOMPARE(view_->WindowStart(), 0u);
    for (int i = 0; i < 100; ++i) Wheel(-120, 500);
    QCOMPARE(view_->WindowStart(), kCount - 1250);

    const ViewWindow before{view_->Layout().Left(), view_->Layout().Right(), view_->WindowStart(),
                            view_->WindowLength(), kCount};
    const int x = 400;
    const uint32_t anchor = before.PositionOfColumn(x);
    Wheel(120, x, Qt::ControlModifier);
    QCOMPARE(view_->SaveViewState().zoomLevel, 4u);
    const ViewWindow after{view_->Layout().Left(), view_->Layout().Right(), view_->WindowStart(),
                           view_->WindowLength(), kCount};
    QVERIFY(qAbs(int64_t(after.PositionOfColumn(x)) - anchor) <= 1);
    QVERIFY(view_->IsVisible(view_->CursorPos()));
    Wheel(-120 * 2, x, Qt::ControlModifier);
    QCOMPARE(view_->SaveViewState().zoomLevel, 2u);
    Wheel(-120 * 9, x, Qt::ControlModifier);
    QCOMPARE(view_->SaveViewState().zoomLevel, 0u);
    QCOMPARE(view_->WindowStart(), 0u);
  }

  // The arrow keys step like "←" and "→", PgUp/PgDn like "≪" and "≫", Home/End go to the
  // ends; the window follows the cursor.
  void keysMoveTheCursor() {
    ViewState s = view_->SaveViewState();
    s.zoomLevel = 3;  // half a window is 625 samples
    s.cursorPos = 1000;
    view_->RestoreViewState(s);
    view_->setFocus();
    const struct {
      Qt::Key key;
      uint32_t cursor;
    } steps[] = {{Qt::Key_Right, 1001},      {Qt::Key_Left, 1000},
                 {Qt::Key_PageDown, 1625},   {Qt::Key_PageUp, 1000},
                 {Qt::Key_PageUp, 375},      {Qt::Key_PageUp, 0},
                 {Qt::Key_Left, 0},          {Qt::Key_End, kCount},
                 {Qt::Key_Right, kCount},    {Qt::Key_PageUp, kCount - 625},
                 {Qt::Key_PageDown, kCount}, {Qt::Key_Home, 0}};
    for (const auto& step : steps) {
      QTest::keyClick(view_.get(), step.key);
      QCOMPARE(view_->CursorPos(), step.cursor);
      QVERIFY(view_->IsVisible(step.cursor));
    }
    ExpectSameAsWholeDrawing("keys");
  }

  void nothingDrawnWithoutWaveform() {
    auto empty = std::make_unique<CTAMDoc>(clock_);
    CTAMView view(*empty);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.ResetView();
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.pixel(200, 150), kGreyBackground);
    QCOMPARE(shot.pixel(5, 5), kGreyBackground);
  }

  // A paint of a few separate strips, as a cursor move asks for, shows the image's own pixels
  // in them: strips taller than one copy band and one at the client's bottom edge too.
  void paintOfSeparateStripsShowsTheImage() {
    view_->MoveCursor(4321);
    const QImage& image = view_->Image();
    const QRegion strips =
        QRegion(95, 30, 11, 520) + QRegion(700, 0, 3, 64) + QRegion(400, 535, 200, 65);
    QImage screen(image.size(), QImage::Format_RGB32);
    screen.fill(Qt::magenta);
    // render() puts the region's bounding box at the offset given.
    view_->viewport()->render(&screen, strips.boundingRect().topLeft(), strips,
                              QWidget::DrawChildren);
    for (const QRect& r : strips)
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
          if (screen.pixel(x, y) != image.pixel(x, y))
            QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) differs").arg(x).arg(y)));
  }
};

QTEST_MAIN(ViewWidgetTest)
#include "view_widget_test.moc"
