/*
 * Tests the total time dialog that New opens, built from a total time and a sampling time in nS
 * plus a sample count, and offering up to three candidate rows. In time input the total time is
 * typed and the rows adjust sampling time and count; in sampling input the sampling time and count
 * are typed instead. Rows and EnabledRows flatten the rows and their radios into strings. Each
 * test builds its own dialog from the same 25 mS setting.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "gui/dialogs/time/CWaveTimeDlg.h"
#include "gui/dialogs/time/CandidateTable.h"
#include "gui/kit/DialogControls.h"

using zel::CWaveTimeDlg;
namespace candidate_ids = zel::candidate_ids;
namespace dialog_ids = zel::dialog_ids;
namespace wave_time_ids = zel::wave_time_ids;

// The total time dialog as New opens it: 25 mS, 100 nS, 250000 samples.
class TotalTimeDialogTest : public QObject {
  Q_OBJECT

 private:
  template <typename W>
  static W* Control(CWaveTimeDlg& dialog, int id) {
    // Controls are found by object name, which is the id written in decimal.
    return dialog.findChild<W*>(QString::number(id));
  }
  // The twelve row texts joined by "|", rows separated by "/".
  static QString Rows(CWaveTimeDlg& dialog) {
    QStringList rows;
    for (const auto& row : candidate_ids::kRowFields) {
      QStringList texts;
      for (int id : row) texts << Control<QLineEdit>(dialog, id)->text();
      rows << texts.join('|');
    }
    return rows.join('/');
  }
  static QString EnabledRows(CWaveTimeDlg& dialog) {
    QString flags;
    for (int id :
         {candidate_ids::kRowRadios[0], candidate_ids::kRowRadios[1], candidate_ids::kRowRadios[2]})
      flags += Control<QRadioButton>(dialog, id)->isEnabled() ? '1' : '0';
    return flags;
  }

 private slots:
  void opensInTimeInputWithTheGivenSetting() {
    CWaveTimeDlg dialog(25000000, 100, 250000);
    QCOMPARE(Control<QLineEdit>(dialog, wave_time_ids::kTotalTime)->text(), QStringLiteral("25"));
    QCOMPARE(Control<QComboBox>(dialog, wave_time_ids::kTotalTimeUnit)->currentText(),
             QStringLiteral("mS"));
    QCOMPARE(Control<QLineEdit>(dialog, wave_time_ids::kSamplingTime)->text(),
             QStringLiteral("100"));
    QCOMPARE(Control<QComboBox>(dialog, wave_time_ids::kSamplingTimeUnit)->currentText(),
             QStringLiteral("nS"));
    QCOMPARE(Control<QLineEdit>(dialog, wave_time_ids::kCount)->text(), QStringLiteral("250000"));
    QVERIFY(Control<QRadioButton>(dialog, wave_time_ids::kTimeInput)->isChecked());
    QVERIFY(Control<QLineEdit>(dialog, wave_time_ids::kTotalTime)->isEnabled());
    QVERIFY(!Control<QLineEdit>(dialog, wave_time_ids::kSamplingTime)->isEnabled());
    QVERIFY(!Control<QLineEdit>(dialog, wave_time_ids::kCount)->isEnabled());
    QCOMPARE(Rows(dialog), QStringLiteral("25 mS|100 nS|250000|0.000000000 %/|||/|||"));
    QCOMPARE(EnabledRows(dialog), QStringLiteral("100"));
    QVERIFY(Control<QRadioButton>(dialog, candidate_ids::kRowRadios[0])->isChecked());
  }

  void timeInputRows_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<int>("checked");
    // 1 S over 250000 samples is exactly 4 uS, so row one has no error. Rows two and three use 3.9
    // uS, with 256410 samples (999.999 mS) and 256411 samples (1.0000029 S).
    QTest::newRow("1 S") << "1" << 3
                         << "1 S|4 uS|250000|0.000000000 %/"
                            "999.999 mS|3.9 uS|256410|-0.000100000 %/"
                            "1.0000029 S|3.9 uS|256411|0.000290000 %"
                         << "111" << candidate_ids::kRowRadios[0];
    // 2050 nS is not split into 250000 samples, so row one is blank and the second row is checked.
    // 20 and 21 samples of 100 nS miss by 50 nS each way, ±2.439 %.
    QTest::newRow("2050 nS") << "2050" << 0
                             << "|||/2 uS|100 nS|20|-2.439024390 %/2.1 uS|100 nS|21|2.439024390 %"
                             << "011" << candidate_ids::kRowRadios[1];
    // Unit 4 turns 1 into 60 S, which 250000 samples of 240 uS give exactly.
    QTest::newRow("1 M") << "1" << 4
                         << "60 S|240 uS|250000|0.000000000 %/"
                            "59.9999547 S|228.9 uS|262123|-0.000075500 %/"
                            "60.0001836 S|228.9 uS|262124|0.000306000 %"
                         << "111" << candidate_ids::kRowRadios[0];
    // With no row checked, checked is 0 and OK must be disabled.
    QTest::newRow("refused") << "1.5" << 0 << "|||/|||/|||"
                             << "000" << 0;
  }
  void timeInputRows() {
    QFETCH(QString, text);
    QFETCH(int, unit);
    QFETCH(QString, rows);
    QFETCH(QString, enabled);
    QFETCH(int, checked);
    CWaveTimeDlg dialog(25000000, 100, 250000);
    Control<QComboBox>(dialog, wave_time_ids::kTotalTimeUnit)->setCurrentIndex(unit);
    Control<QLineEdit>(dialog, wave_time_ids::kTotalTime)->setText(text);
    QCOMPARE(Rows(dialog), rows);
    QCOMPARE(EnabledRows(dialog), enabled);
    QCOMPARE(Control<QPushButton>(dialog, dialog_ids::kOk)->isEnabled(), checked != 0);
    // Only the expected radio is checked.
    for (int id :
         {candidate_ids::kRowRadios[0], candidate_ids::kRowRadios[1], candidate_ids::kRowRadios[2]})
      QCOMPARE(Control<QRadioButton>(dialog, id)->isChecked(), id == checked);
  }

  void samplingInputRows() {
    CWaveTimeDlg dialog(25000000, 100, 250000);
    Control<QRadioButton>(dialog, wave_time_ids::kSamplingInput)->click();
    QVERIFY(!Control<QLineEdit>(dialog, wave_time_ids::kTotalTime)->isEnabled());
    QVERIFY(Control<QLineEdit>(dialog, wave_time_ids::kCount)->isEnabled());
    // 150 nS is not offered as a sampling time. Rows two and three use 100 nS and 200 nS over the
    // 1000 samples, each 33.3 % off.
    Control<QLineEdit>(dialog, wave_time_ids::kSamplingTime)->setText("150");
    Control<QLineEdit>(dialog, wave_time_ids::kCount)->setText("1000");
    QCOMPARE(Rows(dialog), QStringLiteral("|||/100 uS|100 nS|1000|-33.333333333 %/"
                                          "200 uS|200 nS|1000|33.333333333 %"));
    QCOMPARE(EnabledRows(dialog), QStringLiteral("011"));
    // Unreadable text blanks every row and disables OK.
    Control<QLineEdit>(dialog, wave_time_ids::kSamplingTime)->setText("abc");
    QCOMPARE(Rows(dialog), QStringLiteral("|||/|||/|||"));
    QVERIFY(!Control<QPushButton>(dialog, dialog_ids::kOk)->isEnabled());
  }

  // OK returns the chosen row; with no row selected it keeps the dialog open.
  void okReturnsTheSelectedRow() {
    CWaveTimeDlg dialog(25000000, 100, 250000);
    Control<QComboBox>(dialog, wave_time_ids::kTotalTimeUnit)->setCurrentIndex(3);
    Control<QLineEdit>(dialog, wave_time_ids::kTotalTime)->setText("1");
    // The third row of the 1 S case: 256411 × 3900 nS = 1000002900 nS.
    Control<QRadioButton>(dialog, candidate_ids::kRowRadios[2])->click();
    Control<QPushButton>(dialog, dialog_ids::kOk)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.TotalTime(), int64_t{1000002900});
    QCOMPARE(dialog.SamplingTime(), 3900u);
    QCOMPARE(dialog.SampleCount(), 256411u);
  }

  void enterDoesNotCloseTheDialog() {
    CWaveTimeDlg dialog(25000000, 100, 250000);
    dialog.show();
    QTest::keyClick(Control<QLineEdit>(dialog, wave_time_ids::kTotalTime), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    // result() stays at its initial Rejected, so Return neither accepted nor closed the dialog.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
  }
};

QTEST_MAIN(TotalTimeDialogTest)
#include "total_time_dialog_test.moc"
