// The information bar's time and voltage texts and the scale labels.
#include <QTest>
#include <limits>

#include "ui/ViewTexts.h"

using namespace zel;

// A Qt Test case class: each private slot is a test function, and a slot named with _data fills
// the rows that the slot of the same name reads back through QFETCH.
class ViewTextsTest : public QObject {
  Q_OBJECT

 private slots:
  // The time column is in nanoseconds, and the unit column picks nS, uS, mS or S as 0 to 3. The
  // rows show that the decimals are the unit's digits minus zeros. For example, mS has 6 digits,
  // and with zeros 2 that leaves 4 decimals, giving "25.0000 mS". With uS at zeros 3 that leaves
  // none, so no point is printed. With nS the result would go below zero, so "300 nS" stays whole.
  void positionTime_data() {
    QTest::addColumn<qint64>("time");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("zeros");
    QTest::addColumn<QString>("text");
    QTest::newRow("10 mS total, 1 uS sampling: cursor") << 1234000LL << 2 << 3 << "1.234 mS";
    QTest::newRow("10 mS total, 1 uS sampling: total") << 10000000LL << 2 << 3 << "10.000 mS";
    QTest::newRow("start") << 0LL << 2 << 3 << "0.000 mS";
    QTest::newRow("every decimal cut: no point") << 5000LL << 1 << 3 << "5 uS";
    QTest::newRow("nanoseconds") << 300LL << 0 << 2 << "300 nS";
    QTest::newRow("seconds, padded") << 100LL << 3 << 2 << "0.0000001 S";
    QTest::newRow("25 mS at 100 nS") << 25000000LL << 2 << 2 << "25.0000 mS";
    QTest::newRow("hours in seconds") << 3600000000000LL << 3 << 7 << "3600.00 S";
  }
  void positionTime() {
    QFETCH(qint64, time);
    QFETCH(int, unit);
    QFETCH(int, zeros);
    QFETCH(QString, text);
    // The texts come back as std::string, so they are turned into QString for QCOMPARE to compare
    // with the column.
    QCOMPARE(QString::fromStdString(PositionTimeText(time, unit, zeros)), text);
  }

  // There is no unit column here: the unit follows the magnitude, going from 999 to nS, 5000 to
  // uS, -1500000 to mS and 2000000000 to S. The decimals still come from zeros, so at zeros 2
  // "-1.5000 mS" shows 4 of them.
  void intervalTime_data() {
    QTest::addColumn<qint64>("time");
    QTest::addColumn<int>("zeros");
    QTest::addColumn<QString>("text");
    QTest::newRow("300 nS at 100 nS") << 300LL << 2 << "300 nS";
    QTest::newRow("negative") << -300LL << 2 << "-300 nS";
    QTest::newRow("zero") << 0LL << 2 << "0 nS";
    QTest::newRow("999 nS") << 999LL << 2 << "999 nS";
    QTest::newRow("5 uS at 1 uS") << 5000LL << 3 << "5 uS";
    QTest::newRow("-1.5 mS at 100 nS") << -1500000LL << 2 << "-1.5000 mS";
    QTest::newRow("2 S at 1 uS") << 2000000000LL << 3 << "2.000000 S";
    // The smallest qint64 has no positive counterpart. Its seconds are cut after 7 decimals, not
    // rounded, so 9223372036854775808 nS becomes 9223372036.8547758.
    QTest::newRow("most negative stays defined")
        << std::numeric_limits<qint64>::min() << 2 << "-9223372036.8547758 S";
  }
  void intervalTime() {
    QFETCH(qint64, time);
    QFETCH(int, zeros);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(IntervalTimeText(time, zeros)), text);
  }

  // Each row gives the number of trailing decimal zeros in the sampling time: 1000 has 3, while
  // 1500 and 419430400 have 2.
  void samplingZeroDigits_data() {
    QTest::addColumn<qint64>("sampling");
    QTest::addColumn<int>("zeros");
    QTest::newRow("100") << 100LL << 2;
    QTest::newRow("1000") << 1000LL << 3;
    QTest::newRow("1500") << 1500LL << 2;
    QTest::newRow("longest") << 419430400LL << 2;
  }
  void samplingZeroDigits() {
    QFETCH(qint64, sampling);
    QFETCH(int, zeros);
    QCOMPARE(SamplingZeroDigits(sampling), zeros);
  }

  // Each entry pairs the text produced with the expected one. Only the first three characters of
  // VoltageText(1e300) are checked, since the full text is very long.
  void labelsAndVoltages() {
    const struct {
      std::string got;
      const char* want;
    } cases[] = {
        {TimeLabelText(0, 2), "0 mS"},
        {TimeLabelText(12500000, 2), "12.5 mS"},
        {TimeLabelText(500, 1), "0.5 uS"},
        {VoltageLabelText(10), "+10.0V"},
        {VoltageLabelText(1), "+1.0V"},
        {VoltageLabelText(0), "0.0V"},
        {VoltageLabelText(-5), "-5.0V"},
        {VoltageText(0), "0.00 V"},
        {VoltageText(-1.5), "-1.50 V"},
        {VoltageText(10.125), "10.12 V"},
        {VoltageText(1e300).substr(0, 3), "100"},
    };
    for (const auto& c : cases) QCOMPARE(QString::fromStdString(c.got), QString(c.want));
  }
};

// This runs the slots without creating a QApplication, because only plain strings are checked.
QTEST_APPLESS_MAIN(ViewTextsTest)
#include "view_texts_test.moc"
