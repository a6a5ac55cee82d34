/*
 * Drives the time position dialog directly and through the frame's commands that move the cursor
 * and the time mark. The direct tests build CGetTimeDlg on a request from Request and read its
 * four result fields through Results. The command tests make a waveform through New, then queue an
 * answer with WhenModal before triggering, so the handler is in place when the modal dialog opens.
 * Once the dialog is accepted, the request's resultPos carries the chosen sample back.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "gui/dialogs/time/CGetTimeDlg.h"
#include "gui/dialogs/time/CWaveTimeDlg.h"
#include "gui/frame/CMainFrame.h"
#include "gui/frame/CommandIds.h"
#include "gui/frame/CommandTable.h"
#include "gui/kit/DialogControls.h"
#include "gui/view/CTAMView.h"
#include "model/CTAMDoc.h"
#include "tests/gui/ModalDriver.h"

using namespace zel;

namespace {

// The four result fields (from start, cursor, time mark, end) joined by "|".
QString Results(QWidget* dialog) {
  QStringList texts;
  for (int id : {time_position_ids::kFromStartTime, time_position_ids::kFromCursorTime,
                 time_position_ids::kFromTimeMarkTime, time_position_ids::kFromEndTime})
    texts << Control<QLineEdit>(dialog, id)->text();
  return texts.join('|');
}

// Unit indexes as these tests use them: 0 is nS, 1 is uS and 2 is mS.
void Type(QWidget* dialog, int radioId, const QString& text, int unit) {
  Control<QRadioButton>(dialog, radioId)->click();
  Control<QComboBox>(dialog, time_position_ids::kTimeUnit)->setCurrentIndex(unit);
  Control<QLineEdit>(dialog, time_position_ids::kTime)->setText(text);
}

// 1000 samples of 1 uS with the cursor at 500 and the time mark at 200.
TimePositionRequest Request(bool endPointAccepted) {
  TimePositionRequest r;
  r.samplingTime = 1000;
  r.sampleCount = 1000;
  r.cursorPos = 500;
  r.timeMarkPos = 200;
  r.endPointAccepted = endPointAccepted;
  return r;
}

}  // namespace

class TimePositionTest : public QObject {
  Q_OBJECT

 private:
  // init rebuilds it for each test and cleanup destroys it, so no cursor, time mark or document
  // carries over between tests.
  std::unique_ptr<CMainFrame> frame_;

  // A 1 mS waveform of 1000 samples at 1 uS, made through New.
  void NewWaveform() {
    // Sampling input with unit 1 (uS) and "1" gives 1 uS × 1000 samples, the same layout that
    // Request describes.
    WhenModal([](QWidget* w) {
      Control<QRadioButton>(w, wave_time_ids::kSamplingInput)->click();
      Control<QComboBox>(w, wave_time_ids::kSamplingTimeUnit)->setCurrentIndex(1);
      Control<QLineEdit>(w, wave_time_ids::kSamplingTime)->setText("1");
      Control<QLineEdit>(w, wave_time_ids::kCount)->setText("1000");
      Control<QPushButton>(w, dialog_ids::kOk)->click();
    });
    // The handler above answers the New dialog that this command opens.
    frame_->Commands().Run(command_ids::kFileNew);
    QCOMPARE(frame_->Document().SampleCount(), 1000u);
  }
  // Answers the next time position dialog with a time from the start point.
  static void Answer(const QString& text, int unit, QString* caption = nullptr,
                     bool* markOffered = nullptr) {
    // The pointers are captured by value, so they must still be live when the dialog opens; the
    // tests pass locals that outlive the trigger.
    WhenModal([=](QWidget* w) {
      if (caption) *caption = w->windowTitle();
      if (markOffered)
        *markOffered = Control<QRadioButton>(w, time_position_ids::kFromTimeMark)->isEnabled();
      Type(w, time_position_ids::kFromStart, text, unit);
      Control<QPushButton>(w, dialog_ids::kOk)->click();
    });
  }

 private slots:
  void init() {
    frame_ = std::make_unique<CMainFrame>();
    frame_->resize(1100, 800);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
  }
  void cleanup() {
    // The document is marked saved before the frame is destroyed, so teardown meets a document
    // with no pending changes.
    frame_->Document().MarkSaved();
    frame_.reset();
  }

  void opensEmptyWithTheRequestedReference() {
    TimePositionRequest request = Request(true);
    request.reference = kFromEnd;
    // The false third argument leaves the time-mark reference disabled even though the request has
    // a mark at 200. The empty caption gives the default title.
    CGetTimeDlg dialog(request, QString(), false);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("時間指定"));
    QVERIFY(Control<QRadioButton>(&dialog, time_position_ids::kFromEnd)->isChecked());
    QVERIFY(!Control<QRadioButton>(&dialog, time_position_ids::kFromTimeMark)->isEnabled());
    // No unit is chosen at first (index -1), which is why a bare number such as "0" below still
    // leaves OK disabled.
    QCOMPARE(Control<QComboBox>(&dialog, time_position_ids::kTimeUnit)->currentIndex(), -1);
    QCOMPARE(Control<QComboBox>(&dialog, time_position_ids::kTimeUnit)->count(), 4);
    QCOMPARE(Results(&dialog), QStringLiteral("|||"));
    QVERIFY(!Control<QPushButton>(&dialog, dialog_ids::kOk)->isEnabled());
    // A number without a unit names nothing yet.
    Control<QLineEdit>(&dialog, time_position_ids::kTime)->setText("0");
    QVERIFY(!Control<QPushButton>(&dialog, dialog_ids::kOk)->isEnabled());
  }

  void typedTimes_data() {
    QTest::addColumn<bool>("endAccepted");
    QTest::addColumn<int>("radio");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("results");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<uint>("position");
    // Traced: 500 uS (cursor) − 100 uS = 400 uS from the start, so 400 − 200 = 200 uS from the
    // mark and 400 − 1000 = −600 uS from the end. The position is sample 400.
    QTest::newRow("cursor -100 uS") << true << time_position_ids::kFromCursor << "-100" << 1
                                    << "400 uS|-100 uS|200 uS|-600 uS" << true << 400u;
    // Zero from the end is sample 1000, one past the last sample. It is accepted only when
    // endPointAccepted is true; the next row shows the same fields but keeps OK disabled.
    QTest::newRow("end point, cursor") << true << time_position_ids::kFromEnd << "0" << 0
                                       << "1 mS|500 uS|800 uS|0 nS" << true << 1000u;
    QTest::newRow("end point, time mark") << false << time_position_ids::kFromEnd << "0" << 0
                                          << "1 mS|500 uS|800 uS|0 nS" << false << 0u;
    // 1.5 uS lies between samples 1 and 2 and resolves to sample 1.
    QTest::newRow("between samples") << true << time_position_ids::kFromStart << "1.5" << 1
                                     << "1.5 uS|-498.5 uS|-198.5 uS|-998.5 uS" << true << 1u;
    // −201 uS from the mark at 200 uS is −1 uS, before the start, so every field is blank; "after
    // the end" asks for 1.001 mS against a 1 mS waveform.
    QTest::newRow("before the start")
        << true << time_position_ids::kFromTimeMark << "-201" << 1 << "|||" << false << 0u;
    QTest::newRow("after the end")
        << true << time_position_ids::kFromStart << "1.001" << 2 << "|||" << false << 0u;
    QTest::newRow("refused text") << true << time_position_ids::kFromStart << "1..2" << 0 << "|||"
                                  << false << 0u;
  }
  void typedTimes() {
    QFETCH(bool, endAccepted);
    QFETCH(int, radio);
    QFETCH(QString, text);
    QFETCH(int, unit);
    QFETCH(QString, results);
    QFETCH(bool, ok);
    QFETCH(uint, position);
    TimePositionRequest request = Request(endAccepted);
    CGetTimeDlg dialog(request, QStringLiteral("カーソル位置の指定"), true);
    Type(&dialog, radio, text, unit);
    QCOMPARE(Results(&dialog), results);
    QCOMPARE(Control<QPushButton>(&dialog, dialog_ids::kOk)->isEnabled(), ok);
    // Clicking a disabled button does nothing, so a refused case leaves result() at its initial
    // Rejected.
    Control<QPushButton>(&dialog, dialog_ids::kOk)->click();
    QCOMPARE(dialog.result(), int(ok ? QDialog::Accepted : QDialog::Rejected));
    if (ok) QCOMPARE(request.resultPos, position);
  }

  // Switching the reference re-reads the same typed time from the new origin.
  void referenceChangeRecomputes() {
    TimePositionRequest request = Request(true);
    CGetTimeDlg dialog(request, QString(), false);
    // 100 uS from the start; the time-mark field stays blank because the dialog was built with
    // false.
    Type(&dialog, time_position_ids::kFromStart, "100", 1);
    QCOMPARE(Results(&dialog), QStringLiteral("100 uS|-400 uS||-900 uS"));
    Control<QRadioButton>(&dialog, time_position_ids::kFromCursor)->click();
    // The same 100 uS now counts from the cursor at 500: that is 600 uS from the start and 600 −
    // 1000 = −400 uS from the end.
    QCOMPARE(Results(&dialog), QStringLiteral("600 uS|100 uS||-400 uS"));
    dialog.show();
    // Return in the time field must not accept the dialog, so the dialog stays visible.
    QTest::keyClick(Control<QLineEdit>(&dialog, time_position_ids::kTime), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
  }

  // The three commands: captions, the time-mark reference each offers, and what they move.
  void commandsMoveTheCursorAndTheTimeMark() {
    NewWaveform();
    CTAMView& view = frame_->View();
    QString caption;
    bool markOffered = true;

    Answer("300", 1, &caption, &markOffered);
    frame_->Commands().Action(command_ids::kCursorToPosition)->trigger();
    QCOMPARE(caption, QStringLiteral("カーソル位置の指定"));
    // No time mark exists yet, so the cursor command offers none.
    QVERIFY(!markOffered);
    QCOMPARE(view.CursorPos(), 300u);

    frame_->UpdateCommands();
    QVERIFY(frame_->Commands().Action(command_ids::kTimeMarkPlaceAt)->isEnabled());
    // While no mark exists only place-at is enabled; after placing, the pair swaps.
    QVERIFY(!frame_->Commands().Action(command_ids::kTimeMarkMoveTo)->isEnabled());
    Answer("700", 1, &caption, &markOffered);
    frame_->Commands().Action(command_ids::kTimeMarkPlaceAt)->trigger();
    QCOMPARE(caption, QStringLiteral("タイムマーク位置の指定"));
    QVERIFY(!markOffered);
    QVERIFY(view.TimeMarkSet());
    QCOMPARE(view.TimeMarkPos(), 700u);

    frame_->UpdateCommands();
    QVERIFY(!frame_->Commands().Action(command_ids::kTimeMarkPlaceAt)->isEnabled());
    QVERIFY(frame_->Commands().Action(command_ids::kTimeMarkMoveTo)->isEnabled());
    // 0.1 mS at 1 uS per sample is sample 100.
    Answer("0.1", 2, &caption, &markOffered);
    frame_->Commands().Action(command_ids::kTimeMarkMoveTo)->trigger();
    QCOMPARE(caption, QStringLiteral("タイムマーク位置の指定"));
    QVERIFY(markOffered);
    QCOMPARE(view.TimeMarkPos(), 100u);

    // Now the cursor command offers the time mark, which lies elsewhere than the cursor.
    Answer("0", 0, nullptr, &markOffered);
    frame_->Commands().Action(command_ids::kCursorToPosition)->trigger();
    QVERIFY(markOffered);
    QCOMPARE(view.CursorPos(), 0u);
  }

  // A cancelled dialog leaves the cursor and the time mark where they were.
  void cancelChangesNothing() {
    NewWaveform();
    CTAMView& view = frame_->View();
    // The cursor starts at 250 so that any unwanted move to 10 would show.
    view.MoveCursor(250);
    WhenModal([](QWidget* w) {
      Type(w, time_position_ids::kFromStart, "10", 1);
      // Rejecting after typing checks that a typed but unconfirmed time is dropped.
      qobject_cast<QDialog*>(w)->reject();
    });
    frame_->Commands().Action(command_ids::kCursorToPosition)->trigger();
    QCOMPARE(view.CursorPos(), 250u);
    QVERIFY(!view.TimeMarkSet());
  }
};

QTEST_MAIN(TimePositionTest)
#include "time_position_test.moc"
