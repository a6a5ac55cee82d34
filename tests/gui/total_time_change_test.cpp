/*
 * Tests the change-total-time dialog and the command that applies it. The dialog keeps the
 * sampling time and offers up to two candidate rows, each with total time, sampling time, sample
 * count and error. Rows and Radios flatten those rows and their radios into strings, and
 * ChooseTotalTime queues an answer before a command is triggered. The command tests start from a
 * ramp waveform, so kept, cut and zero-filled samples can be told apart.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "gui/dialogs/time/CandidateTable.h"
#include "gui/dialogs/totaltime/CWaveTimeChangeDlg.h"
#include "gui/frame/CInfoBar.h"
#include "gui/frame/CMainFrame.h"
#include "gui/frame/CommandIds.h"
#include "gui/frame/CommandTable.h"
#include "gui/kit/DialogControls.h"
#include "gui/view/CTAMView.h"
#include "model/CTAMDoc.h"
#include "tests/gui/ModalDriver.h"

using namespace zel;

namespace {

// The eight row texts joined by "|", rows separated by "/".
QString Rows(QWidget* dialog) {
  QStringList rows;
  // This dialog has two rows, so only the first two entries of the candidate tables are read.
  for (int r = 0; r < 2; ++r) {
    const auto& row = candidate_ids::kRowFields[r];
    QStringList texts;
    for (int id : row) texts << Control<QLineEdit>(dialog, id)->text();
    rows << texts.join('|');
  }
  return rows.join('/');
}

// "1" or "0" for the radios "設定 1", "設定 2": enabled, then checked.
QString Radios(QWidget* dialog) {
  QString flags;
  for (int id : {candidate_ids::kRowRadios[0], candidate_ids::kRowRadios[1]})
    flags += Control<QRadioButton>(dialog, id)->isEnabled() ? '1' : '0';
  flags += '/';
  for (int id : {candidate_ids::kRowRadios[0], candidate_ids::kRowRadios[1]})
    flags += Control<QRadioButton>(dialog, id)->isChecked() ? '1' : '0';
  return flags;
}

// Types a total time into the open change dialog, picks a row and presses OK.
void ChooseTotalTime(const QString& text, int unit, int radioId = candidate_ids::kRowRadios[0]) {
  WhenModal([=](QWidget* w) {
    Control<QComboBox>(w, total_time_change_ids::kTotalTimeUnit)->setCurrentIndex(unit);
    Control<QLineEdit>(w, total_time_change_ids::kTotalTime)->setText(text);
    Control<QRadioButton>(w, radioId)->click();
    Control<QPushButton>(w, dialog_ids::kOk)->click();
  });
}

}  // namespace

class TotalTimeChangeTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CMainFrame> frame_;

  // A 25 mS waveform of 250000 samples at 100 nS with a ramp in it, made through New.
  void NewWaveform() {
    // OK on the untouched New dialog keeps its default of 25 mS at 100 nS, 250000 samples.
    WhenModal([](QWidget* w) { Control<QPushButton>(w, dialog_ids::kOk)->click(); });
    frame_->Commands().Run(command_ids::kFileNew);
    CTAMDoc& doc = frame_->Document();
    QCOMPARE(doc.SampleCount(), 250000u);
    // Sample i holds i × 1e-5, so after a cut or an undo each surviving sample can be checked
    // against its index.
    for (uint32_t i = 0; i < doc.SampleCount(); ++i) doc.Samples()[i] = i * 1e-5;
  }

 private slots:
  void init() {
    frame_ = std::make_unique<CMainFrame>();
    frame_->resize(1100, 800);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
  }
  void cleanup() {
    frame_->Document().MarkSaved();
    frame_.reset();
  }

  void opensWithTheGivenTotalTime() {
    // The arguments are total time and sampling time in nS, then the sample count: 25000000 nS =
    // 25 mS = 100 nS × 250000.
    CWaveTimeChangeDlg dialog(25000000, 100, 250000);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("トータル時間の変更"));
    QCOMPARE(Control<QLineEdit>(&dialog, total_time_change_ids::kTotalTime)->text(),
             QStringLiteral("25"));
    QCOMPARE(Control<QComboBox>(&dialog, total_time_change_ids::kTotalTimeUnit)->currentText(),
             QStringLiteral("mS"));
    QCOMPARE(Control<QComboBox>(&dialog, total_time_change_ids::kTotalTimeUnit)->count(), 6);
    // The current setting matches exactly, so the second row is blank and only the first radio is
    // enabled and checked.
    QCOMPARE(Rows(&dialog), QStringLiteral("25 mS|100 nS|250000|0.000000000 %/|||"));
    QCOMPARE(Radios(&dialog), QStringLiteral("10/10"));
    QVERIFY(!dialog.findChild<QWidget*>(QString::number(candidate_ids::kRowRadios[2])));
  }

  void rows_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("radios");
    // 30 mS would need 300000 samples at 100 nS; the row offered has 262144 samples, 26.2144 mS.
    QTest::newRow("30 mS") << "30" << 2 << "26.2144 mS|100 nS|262144|0.000000000 %/|||"
                           << "10/10";
    // 12.34567 mS is 123456.7 samples, so both neighbours are offered. 12.3456 mS is (12.3456 −
    // 12.34567) / 12.34567 = −0.000567 % off, and 12.3457 mS is +0.000243 % off.
    QTest::newRow("12.34567 mS") << "12.34567" << 2
                                 << "12.3456 mS|100 nS|123456|-0.000567000 %/"
                                    "12.3457 mS|100 nS|123457|0.000243000 %"
                                 << "11/10";
    // 1 nS yields a row of 20 samples, 2 uS.
    QTest::newRow("1 nS") << "1" << 0 << "2 uS|100 nS|20|0.000000000 %/|||"
                          << "10/10";
    QTest::newRow("20 mS") << "20" << 2 << "20 mS|100 nS|200000|0.000000000 %/|||"
                           << "10/10";
    // A fraction of a nS is refused: no rows, no radios enabled, and OK disabled.
    QTest::newRow("refused") << "1.5" << 0 << "|||/|||"
                             << "00/00";
  }
  void rows() {
    QFETCH(QString, text);
    QFETCH(int, unit);
    QFETCH(QString, rows);
    QFETCH(QString, radios);
    CWaveTimeChangeDlg dialog(25000000, 100, 250000);
    Control<QComboBox>(&dialog, total_time_change_ids::kTotalTimeUnit)->setCurrentIndex(unit);
    Control<QLineEdit>(&dialog, total_time_change_ids::kTotalTime)->setText(text);
    QCOMPARE(Rows(&dialog), rows);
    QCOMPARE(Radios(&dialog), radios);
    QCOMPARE(Control<QPushButton>(&dialog, dialog_ids::kOk)->isEnabled(), radios != "00/00");
  }

  void okReturnsTheChosenRowAndEnterDoesNothing() {
    CWaveTimeChangeDlg dialog(25000000, 100, 250000);
    dialog.show();
    Control<QLineEdit>(&dialog, total_time_change_ids::kTotalTime)->setText("12.34567");
    // Return is pressed before any row is chosen and must leave the dialog open.
    QTest::keyClick(Control<QLineEdit>(&dialog, total_time_change_ids::kTotalTime), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    Control<QRadioButton>(&dialog, candidate_ids::kRowRadios[1])->click();
    Control<QPushButton>(&dialog, dialog_ids::kOk)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The second row: 123457 × 100 nS = 12345700 nS.
    QCOMPARE(dialog.TotalTime(), int64_t{12345700});
    QCOMPARE(dialog.SamplingTime(), 100u);
    QCOMPARE(dialog.SampleCount(), 123457u);
  }

  // Through the command: a shorter waveform, the view reset to it, and an undo that brings
  // back the old length with the samples beyond the shorter end.
  void commandChangesAndUndoRestores() {
    NewWaveform();
    // The cursor is moved off 0 so that the reset to 0 after the change can be observed.
    frame_->View().MoveCursor(1000);
    frame_->UpdateCommands();
    QVERIFY(frame_->Commands().Action(command_ids::kEditChangeTotalTime)->isEnabled());
    ChooseTotalTime("20", 2);
    frame_->Commands().Action(command_ids::kEditChangeTotalTime)->trigger();
    CTAMDoc& doc = frame_->Document();
    // 20 mS at the unchanged 100 nS is 200000 samples.
    QCOMPARE(doc.SampleCount(), 200000u);
    QCOMPARE(doc.SamplingTime(), 100u);
    QCOMPARE(frame_->View().CursorPos(), 0u);
    QCOMPARE(frame_->InfoBar().FieldText(info_bar_ids::kTotalTime).left(2), QStringLiteral("20"));
    frame_->UpdateCommands();
    QVERIFY(frame_->Commands().Action(command_ids::kEditUndo)->isEnabled());
    frame_->Commands().Action(command_ids::kEditUndo)->trigger();
    QCOMPARE(doc.SampleCount(), 250000u);
    // The sample past the shorter end comes back with its ramp value, so undo restores the cut
    // data and not just the count.
    QCOMPARE(doc.Samples()[249999], 249999 * 1e-5);
  }

  // A longer waveform gets 0 V at its new end.
  void longerWaveformIsZeroFilled() {
    NewWaveform();
    ChooseTotalTime("26", 2);
    frame_->Commands().Action(command_ids::kEditChangeTotalTime)->trigger();
    CTAMDoc& doc = frame_->Document();
    // 26 mS gives 260000 samples: samples 0 to 249999 keep the ramp, and 250000 to 259999 are 0.
    QCOMPARE(doc.SampleCount(), 260000u);
    QCOMPARE(doc.Samples()[249999], 249999 * 1e-5);
    QCOMPARE(doc.Samples()[250000], 0.0);
    QCOMPARE(doc.Samples()[259999], 0.0);
  }

  // Confirming the current count, or closing the dialog, changes nothing and adds no undo.
  void sameCountOrCancelChangesNothing() {
    NewWaveform();
    CTAMDoc& doc = frame_->Document();
    frame_->View().MoveCursor(1000);
    // EditCount is read before both attempts, so either the same-count change or the cancelled one
    // would show as a difference.
    const int editCount = doc.EditCount();
    // 25 mS is the current length, so OK here must change nothing.
    ChooseTotalTime("25", 2);
    frame_->Commands().Action(command_ids::kEditChangeTotalTime)->trigger();
    frame_->UpdateCommands();
    bool opened = false;
    // The flag proves that the second trigger really opened the dialog rather than being skipped.
    WhenModal([&opened](QWidget* w) {
      opened = true;
      qobject_cast<QDialog*>(w)->reject();
    });
    frame_->Commands().Action(command_ids::kEditChangeTotalTime)->trigger();
    QVERIFY(opened);
    QCOMPARE(doc.SampleCount(), 250000u);
    QCOMPARE(doc.EditCount(), editCount);
    // A real change resets the cursor to 0; here it stays at 1000.
    QCOMPARE(frame_->View().CursorPos(), 1000u);
  }

  void disabledWhileEditingIsLocked() {
    NewWaveform();
    frame_->UpdateCommands();
    // The lock is triggered first, and UpdateCommands then refreshes the enabled states from it.
    frame_->Commands().Action(command_ids::kEditLock)->trigger();
    frame_->UpdateCommands();
    QVERIFY(!frame_->Commands().Action(command_ids::kEditChangeTotalTime)->isEnabled());
  }
};

QTEST_MAIN(TotalTimeChangeTest)
#include "total_time_change_test.moc"
