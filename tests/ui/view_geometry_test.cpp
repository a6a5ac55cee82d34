// The view's pure geometry: layout, voltage rows, column mapping, window, zoom table and
// time grid, all without a window.
#include <QTest>

#include "ui/ViewGeometry.h"
#include "ui/ViewLayout.h"

using namespace zel;

// Registers PixelRect with Qt's meta-type system so that QTest::addColumn<PixelRect> and QFETCH
// can carry whole rectangles in data rows.
Q_DECLARE_METATYPE(zel::PixelRect)

namespace {

// Arguments go in the order left, top, right, bottom, matching how the checks below read the
// fields back.
PixelRect R(int l, int t, int r, int b) {
  return {l, t, r, b};
}

}  // namespace

class ViewGeometryTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives a client size and the expected outer graph and plot frames. The column count is
  // the plot area's width inclusive of both edges: the 1022-wide row has an area from 62 to 994,
  // so 994 − 62 + 1 = 933.
  void layout_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<PixelRect>("graphFrame");
    QTest::addColumn<PixelRect>("plotFrame");
    QTest::addColumn<int>("columns");
    // The reference client: an odd plot height is lowered by one with the graph's bottom.
    QTest::newRow("1022x600") << 1022 << 600 << R(20, 47, 1002, 579) << R(61, 54, 995, 572) << 933;
    QTest::newRow("1022x601 even height")
        << 1022 << 601 << R(20, 47, 1002, 581) << R(61, 54, 995, 574) << 933;
    QTest::newRow("1920x1080") << 1920 << 1080 << R(38, 47, 1882, 1059) << R(114, 59, 1870, 1047)
                               << 1755;
    // Past 4000 columns the right margin grows instead of the plot.
    QTest::newRow("5000 wide") << 5000 << 600 << R(98, 47, 4294, 579) << R(295, 54, 4264, 572)
                               << 3968;
    // The expected values come from ComputeViewLayout at the minimum size, so the row checks only
    // that a 10×10 client is clamped up to that minimum.
    QTest::newRow("too small is laid out at the minimum")
        << 10 << 10 << ComputeViewLayout(kMinLayoutWidth, kMinLayoutHeight).graphFrame
        << ComputeViewLayout(kMinLayoutWidth, kMinLayoutHeight).plotFrame
        << ComputeViewLayout(kMinLayoutWidth, kMinLayoutHeight).Columns();
  }
  // The inner rectangles are derived from the frames. graphInner sits one pixel inside the graph
  // frame except for its top, which is fixed at 48, one below the frame top of 47 in every row.
  // plotArea is one pixel inside the plot frame on all four sides.
  void layout() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(PixelRect, graphFrame);
    QFETCH(PixelRect, plotFrame);
    QFETCH(int, columns);
    const ViewLayout l = ComputeViewLayout(width, height);
    QCOMPARE(l.graphFrame, graphFrame);
    QCOMPARE(l.graphInner, R(graphFrame.left + 1, 48, graphFrame.right - 1, graphFrame.bottom - 1));
    QCOMPARE(l.plotFrame, plotFrame);
    QCOMPARE(l.plotArea,
             R(plotFrame.left + 1, plotFrame.top + 1, plotFrame.right - 1, plotFrame.bottom - 1));
    QCOMPARE(l.Columns(), columns);
    QVERIFY(l.Columns() <= kMaxPlotColumns);
    // The plot area's top row is +11 V and its bottom row is −6 V, the same scale that
    // VoltageToRow uses.
    QCOMPARE(l.VoltageRow(11), l.plotArea.top);
    QCOMPARE(l.VoltageRow(-6), l.plotArea.bottom);
    // The ±5 V band and the 10 V to 0 V band span the full plot width between the rows of their
    // two voltages.
    QCOMPARE(l.rangeBand5, R(l.Left(), l.VoltageRow(5), l.Right(), l.VoltageRow(-5)));
    QCOMPARE(l.rangeBand10, R(l.Left(), l.VoltageRow(10), l.Right(), l.VoltageRow(0)));
  }

  // The bands above the graph are fixed rows across the whole client width, independent of the
  // plot's size.
  void fixedBands() {
    const ViewLayout l = ComputeViewLayout(1022, 600);
    QCOMPARE(l.timeLabelBand, R(0, 0, 1022, 18));
    QCOMPARE(l.tickBand, R(0, 18, 1022, 22));
    QCOMPARE(l.cursorMarkerBand, R(0, 24, 1022, 35));
    QCOMPARE(l.timeMarkMarkerBand, R(0, 36, 1022, 47));
    // The plot area runs from 55 to 571, which is 516 rows for 17 V. 0 V lies 11 V below the top:
    // 55 + 516 × 11 / 17 = 388.9, which becomes 389.
    QCOMPARE(l.VoltageRow(0), 389);
    QCOMPARE(l.plotArea, R(62, 55, 994, 571));
    // Hit tests leave out the right and bottom edges.
    QVERIFY(l.plotArea.Contains(62, 55));
    QVERIFY(!l.plotArea.Contains(994, 100));
    QVERIFY(!l.plotArea.Contains(100, 571));
  }

  void voltageRow_data() {
    QTest::addColumn<double>("volts");
    QTest::addColumn<int>("row");
    // top 0, bottom 170: ten rows per volt, 0 V on row 110.
    QTest::newRow("+11") << 11.0 << 0;
    QTest::newRow("0") << 0.0 << 110;
    QTest::newRow("-6") << -6.0 << 170;
    // 0.04 V lies 0.4 rows above row 110, giving 109.6, which rounds back to 110; 0.06 V gives
    // 109.4, which rounds to 109.
    QTest::newRow("0.04 rounds to 0 V's row") << 0.04 << 110;
    QTest::newRow("0.06 rounds up") << 0.06 << 109;
    // NaN lands on the bottom row, and 1e300 is held at −1000000000 instead of producing an
    // out-of-range int conversion.
    QTest::newRow("NaN stays defined") << qQNaN() << 170;
    QTest::newRow("huge stays defined") << 1e300 << -1000000000;
  }
  void voltageRow() {
    QFETCH(double, volts);
    QFETCH(int, row);
    QCOMPARE(VoltageToRow(volts, 0, 170), row);
  }

  // ViewWindow is built over columns 62 to 994. A window's first and last positions are visible
  // only when they are also the waveform's first and end positions.
  void columnMapping_data() {
    QTest::addColumn<uint>("start");
    QTest::addColumn<uint>("length");
    QTest::addColumn<uint>("count");
    QTest::addColumn<uint>("position");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("visible");
    // Plot columns 62 … 994 (933 columns).
    QTest::newRow("whole: start") << 0u << 1000u << 1000u << 0u << 62 << true;
    QTest::newRow("whole: end point on right + 1") << 0u << 1000u << 1000u << 1000u << 995 << true;
    QTest::newRow("from 0, shorter: its end is the next window's")
        << 0u << 500u << 1000u << 500u << 995 << false;
    QTest::newRow("from 0, shorter: last sample") << 0u << 500u << 1000u << 499u << 993 << true;
    QTest::newRow("to the end: its start is the previous window's")
        << 500u << 500u << 1000u << 500u << 62 << false;
    QTest::newRow("to the end: end point") << 500u << 500u << 1000u << 1000u << 995 << true;
    QTest::newRow("inner window: start") << 250u << 500u << 1000u << 250u << 62 << false;
    // One sample into a 500-sample window is 933 / 500 = 1.87 columns. The expected 64 matches
    // rounding to the nearest column; truncation would give 63.
    QTest::newRow("inner window: next") << 250u << 500u << 1000u << 251u << 64 << true;
    QTest::newRow("inner window: end") << 250u << 500u << 1000u << 750u << 995 << false;
    // Positions outside the window are not scaled. They are placed two columns past the plot: 60 =
    // 62 − 2 on the left and 996 = 994 + 2 on the right.
    QTest::newRow("before the window") << 250u << 500u << 1000u << 100u << 60 << false;
    QTest::newRow("after the window") << 250u << 500u << 1000u << 751u << 996 << false;
  }
  void columnMapping() {
    QFETCH(uint, start);
    QFETCH(uint, length);
    QFETCH(uint, count);
    QFETCH(uint, position);
    QFETCH(int, column);
    QFETCH(bool, visible);
    const ViewWindow w{62, 994, start, length, count};
    QCOMPARE(w.ColumnOfPosition(position), column);
    QCOMPARE(w.IsVisible(position), visible);
  }

  // The reverse mapping also matches rounding. Column 528 is 466 × 500 / 933 = 249.7 samples in,
  // giving 500. Column 63 gives 0.54, which becomes 251. x left of the plot is held at the window
  // start.
  void positionOfColumn_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<uint>("position");
    // Window 250 … 750 over columns 62 … 994.
    QTest::newRow("left of the plot") << 10 << 250u;
    QTest::newRow("left") << 62 << 250u;
    QTest::newRow("one column in") << 63 << 251u;
    QTest::newRow("middle") << 528 << 500u;
    QTest::newRow("right") << 994 << 749u;
    QTest::newRow("right + 1") << 995 << 750u;
  }
  void positionOfColumn() {
    QFETCH(int, x);
    QFETCH(uint, position);
    const ViewWindow w{62, 994, 250, 500, 1000};
    QCOMPARE(w.PositionOfColumn(x), position);
  }

  // The window of 100 is centred on the cursor (500 − 50 = 450), then clamped to 0 and to 1000 −
  // 100 = 900.
  void recentre_data() {
    QTest::addColumn<uint>("cursor");
    QTest::addColumn<uint>("start");
    QTest::newRow("near the start") << 10u << 0u;
    QTest::newRow("exactly half") << 50u << 0u;
    QTest::newRow("middle") << 500u << 450u;
    QTest::newRow("near the end") << 990u << 900u;
    QTest::newRow("end point") << 1000u << 900u;
  }
  void recentre() {
    QFETCH(uint, cursor);
    QFETCH(uint, start);
    QCOMPARE(RecentredWindowStart(cursor, 100, 1000), start);
  }

  // With 933 columns the narrowest window is 116 samples. Halving continues while the last entry
  // still exceeds 116; for 1000 that is 500, 250, 125, 62, giving four levels. Each table is ended
  // by a 0 entry.
  void zoomTable_data() {
    QTest::addColumn<uint>("count");
    QTest::addColumn<bool>("available");
    QTest::addColumn<uint>("levels");
    QTest::addColumn<uint>("narrowest");
    // 933 columns: the narrowest window is 116 samples.
    QTest::newRow("fewer samples than the narrowest window") << 100u << false << 0u << 100u;
    QTest::newRow("exactly the narrowest window") << 116u << false << 0u << 116u;
    QTest::newRow("one more") << 117u << true << 1u << 58u;
    QTest::newRow("1000") << 1000u << true << 4u << 62u;
    QTest::newRow("262144") << 262144u << true << 12u << 64u;
  }
  void zoomTable() {
    QFETCH(uint, count);
    QFETCH(bool, available);
    QFETCH(uint, levels);
    QFETCH(uint, narrowest);
    ViewState s;
    // A nonzero starting level shows that building the table resets the current level to 0.
    s.zoomLevel = 3;
    BuildZoomTable(933, count, s);
    QCOMPARE(s.zoomAvailable != 0, available);
    QCOMPARE(s.zoomLevelCount, levels);
    QCOMPARE(s.standardZoomLevel, levels / 2);
    QCOMPARE(s.zoomLevel, 0u);
    QCOMPARE(s.zoomTable[0], count);
    QCOMPARE(s.zoomTable[levels], narrowest);
    for (uint i = 1; i <= levels; ++i) QCOMPARE(s.zoomTable[i], s.zoomTable[i - 1] >> 1);
    QCOMPARE(s.zoomTable[levels + 1], 0u);
  }

  // Sampling is in nanoseconds, as the row names read 1000 as 1 uS. For long windows the step is a
  // fifth of sampling × length moved to 1, 2 or 5 times a power of ten: 10 ms / 5 = 2 ms, and 3.5
  // ms / 5 = 0.7 ms becomes 0.5 ms.
  void timeGridStep_data() {
    QTest::addColumn<qint64>("sampling");
    QTest::addColumn<uint>("length");
    QTest::addColumn<qint64>("step");
    QTest::newRow("10 mS at 1 uS: 2 mS") << 1000LL << 10000u << 2000000LL;
    QTest::newRow("25 mS at 100 nS: 5 mS") << 100LL << 250000u << 5000000LL;
    QTest::newRow("3.5 mS: 7 rounds to 5") << 100LL << 35000u << 500000LL;
    QTest::newRow("4.5 uS: 9 rounds to 10") << 100LL << 45u << 1000LL;
    QTest::newRow("3 samples: a third of the span") << 100LL << 3u << 100LL;
    QTest::newRow("one sample of 300 nS: 3 rounds to 2") << 300LL << 1u << 200LL;
    QTest::newRow("longest waveform") << 419430400LL << 262144u << 20000000000000LL;
    QTest::newRow("empty window") << 100LL << 0u << 0LL;
  }
  void timeGridStep() {
    QFETCH(qint64, sampling);
    QFETCH(uint, length);
    QFETCH(qint64, step);
    QCOMPARE(TimeGridStep(sampling, length), step);
  }

  void timeGridPositions_data() {
    QTest::addColumn<uint>("start");
    QTest::addColumn<uint>("length");
    QTest::addColumn<uint>("step");
    QTest::addColumn<QList<uint>>("positions");
    // Marks are the multiples of step inside [start, start + length). The window's end is
    // excluded, and a mark on a nonzero start is left out. With a step of 0, only position 0 can
    // appear.
    QTest::newRow("whole") << 0u << 10000u << 2000u << QList<uint>{0, 2000, 4000, 6000, 8000};
    QTest::newRow("inner") << 1000u << 5000u << 2000u << QList<uint>{2000, 4000};
    QTest::newRow("a mark on the window's start is left out")
        << 2000u << 4000u << 2000u << QList<uint>{4000};
    QTest::newRow("no step: only the start") << 0u << 10u << 0u << QList<uint>{0};
    QTest::newRow("no step, inner: nothing") << 5u << 10u << 0u << QList<uint>{};
  }
  void timeGridPositions() {
    QFETCH(uint, start);
    QFETCH(uint, length);
    QFETCH(uint, step);
    QFETCH(QList<uint>, positions);
    const std::vector<uint32_t> got = TimeGridPositions(start, length, step);
    QCOMPARE(QList<uint>(got.begin(), got.end()), positions);
  }

  // The good state uses the table 1000, 500, 250, 125, 62 at level 2, so the window 700 … 950
  // fits. The time mark sits on the end point 1000, which is allowed.
  void sanitise() {
    ViewState good;
    BuildZoomTable(933, 1000, good);
    ClearHistory(good);
    good.zoomLevel = 2;
    good.windowStart = 700;
    good.cursorPos = 800;
    good.timeMarkSet = 1;
    good.timeMarkPos = 1000;
    ViewState s = good;
    // A false return means nothing needed repair, and the state must compare equal to what went
    // in.
    QVERIFY(!SanitiseViewState(s, 1000, 933));
    QCOMPARE(s, good);

    struct Case {
      const char* name;
      void (*spoil)(ViewState&);
      bool (*check)(const ViewState&);
    };
    // Each case spoils one field of the good state. A bad level or zoom table is rebuilt with the
    // level back at 0, positions are clamped (990 becomes 1000 − 250 = 750), a time mark past the
    // end is unset, and a bad history index clears the history.
    const Case cases[] = {
        {"level past the table", [](ViewState& v) { v.zoomLevel = 40; },
         [](const ViewState& v) { return v.zoomLevel == 0 && v.zoomTable[0] == 1000; }},
        {"empty window", [](ViewState& v) { v.zoomTable[2] = 0; },
         [](const ViewState& v) { return v.zoomLevel == 0 && v.windowStart == 0; }},
        {"window longer than the waveform", [](ViewState& v) { v.zoomTable[2] = 5000; },
         [](const ViewState& v) { return v.zoomTable[v.zoomLevel] == 1000; }},
        {"empty level past the current one", [](ViewState& v) { v.zoomTable[3] = 0; },
         [](const ViewState& v) { return v.zoomLevel == 0 && v.zoomTable[3] == 125; }},
        {"level past the current one not shorter", [](ViewState& v) { v.zoomTable[4] = 900; },
         [](const ViewState& v) { return v.zoomLevel == 0 && v.zoomTable[4] == 62; }},
        {"level 0 not the whole waveform", [](ViewState& v) { v.zoomTable[0] = 999; },
         [](const ViewState& v) { return v.zoomTable[0] == 1000; }},
        {"window past the end", [](ViewState& v) { v.windowStart = 990; },
         [](const ViewState& v) { return v.windowStart == 750; }},
        {"cursor past the end", [](ViewState& v) { v.cursorPos = 5000; },
         [](const ViewState& v) { return v.cursorPos == 1000; }},
        {"time mark past the end", [](ViewState& v) { v.timeMarkPos = 1001; },
         [](const ViewState& v) { return v.timeMarkSet == 0; }},
        {"broken history index", [](ViewState& v) { v.historyRead = 128; },
         [](const ViewState& v) { return v.historyEmpty == 1 && v.historyRead == 127; }},
    };
    for (const Case& c : cases) {
      ViewState v = good;
      c.spoil(v);
      QVERIFY2(SanitiseViewState(v, 1000, 933), c.name);
      QVERIFY2(c.check(v), c.name);
      // Whatever was repaired, the window must fit in the 1000 samples. The sum is taken in 64
      // bits so that a large start plus length cannot wrap.
      QVERIFY2(uint64_t{v.windowStart} + v.zoomTable[v.zoomLevel] <= 1000, c.name);
    }
  }
};

// Runs the tests without creating an application object, since the geometry under test needs no
// window.
QTEST_APPLESS_MAIN(ViewGeometryTest)
#include "view_geometry_test.moc"
