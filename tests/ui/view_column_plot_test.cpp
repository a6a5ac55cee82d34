// The column reduction behind the trace: samples onto pixel columns, clip marks, gaps.
#include <QTest>
#include <limits>
#include <vector>

#include "ui/ColumnPlot.h"

using namespace zel;

namespace {

// A plot with rows 0 … 170: ten rows per volt, +11 V on row 0, 0 V on 110, -6 V on 170.
constexpr int kTop = 0;
constexpr int kBottom = 170;

struct Column {
  int last, min, max, clip;
};

std::vector<Column> Plot(const std::vector<double>& samples, int columns) {
  ColumnArrays a;
  PlotColumns(samples.data(), static_cast<uint32_t>(samples.size()), columns, kTop, kBottom, a);
  std::vector<Column> out;
  for (int i = 0; i < a.count; ++i) out.push_back({a.lastY[i], a.minY[i], a.maxY[i], a.clip[i]});
  return out;
}

void Expect(const std::vector<Column>& got, const std::vector<Column>& want) {
  QCOMPARE(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    const QByteArray where = "column " + QByteArray::number(int(i));
    QVERIFY2(got[i].last == want[i].last, where);
    QVERIFY2(got[i].min == want[i].min, where);
    QVERIFY2(got[i].max == want[i].max, where);
    QVERIFY2(got[i].clip == want[i].clip, where);
  }
}

}  // namespace

class ViewColumnPlotTest : public QObject {
  Q_OBJECT

 private slots:
  // Fewer samples than columns: the columns between samples repeat the previous last row,
  // and each sample's column reaches back to it, so the trace shows steps.
  void steps() {
    Expect(Plot({0, 1, 2, 3}, 8), {{110, 110, 110, 0},
                                   {110, 110, 110, 0},
                                   {100, 100, 110, 0},
                                   {100, 100, 100, 0},
                                   {90, 90, 100, 0},
                                   {90, 90, 90, 0},
                                   {80, 80, 90, 0},
                                   {80, 80, 80, 0}});
  }

  // More samples than columns: each column spans its samples and reaches the previous
  // column's last row; the last samples round past the end and stay in the last column.
  void minMax() {
    Expect(Plot({0, 5, -1, 2, 3, 4, 1, 0.5}, 2), {{60, 60, 110, 0}, {105, 60, 120, 0}});
  }

  void clipping_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("clip");
    QTest::newRow("in scale") << 1.0 << 100 << int(kInScale);
    QTest::newRow("-6 V exactly") << -6.0 << 170 << int(kInScale);
    QTest::newRow("+11 V exactly") << 11.0 << 0 << int(kInScale);
    QTest::newRow("below") << -7.0 << 170 << int(kBelowScale);
    QTest::newRow("above") << 12.0 << 0 << int(kAboveScale);
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << 170 << int(kBelowScale);
    QTest::newRow("+inf") << std::numeric_limits<double>::infinity() << 0 << int(kAboveScale);
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 170 << int(kBelowScale);
  }
  void clipping() {
    QFETCH(double, value);
    QFETCH(int, row);
    QFETCH(int, clip);
    // The gap column after the sample repeats its row and its mark.
    const std::vector<Column> got = Plot({value}, 2);
    Expect(got, {{row, row, row, clip}, {row, row, row, clip}});
  }

  // A column's mark stays once a sample in it left the scale.
  void markSurvivesLaterSamples() { Expect(Plot({20, 0}, 1), {{110, 0, 110, int(kAboveScale)}}); }

  void columnCountIsCapped() {
    QCOMPARE(int(Plot({0}, kMaxPlotColumns + 10).size()), kMaxPlotColumns);
    QCOMPARE(int(Plot({0}, 0).size()), 0);
  }
};

QTEST_APPLESS_MAIN(ViewColumnPlotTest)
#include "view_column_plot_test.moc"
