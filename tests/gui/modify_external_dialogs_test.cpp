/*
 * Drives the waveform modify dialog (CManualDlg) and the external data dialog (CExternalDlg)
 * through their controls and checks the document's samples, its edit count, undo and the message
 * boxes raised. The dialogs are built directly from a document, or opened modally through
 * RunModifyDialog, RunExternalDialog or the main frame's commands. Controls are looked up by an
 * object name equal to their numeric id. A MessageCatcher answers message boxes from a
 * zero-interval timer for as long as it lives. RunDriven queues the driving code before it starts
 * a modal command, so that code runs inside the dialog's own event loop.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <span>

#include "app/AppInfo.h"
#include "file/WaveformFile.h"
#include "gui/dialogs/external/CExternalDlg.h"
#include "gui/dialogs/external/DataPreview.h"
#include "gui/dialogs/modify/CManualDlg.h"
#include "gui/dialogs/modify/ModifyPreview.h"
#include "gui/frame/CMainFrame.h"
#include "gui/frame/CommandIds.h"
#include "gui/view/CTAMView.h"
#include "model/CTAMDoc.h"

using namespace zel;

namespace {

// Answers every message box that comes up while it lives: records its text and presses
// the next queued answer (OK when none is queued).
class MessageCatcher {
 public:
  MessageCatcher() {
    // A zero interval makes the timer fire on every pass of any event loop, including the nested
    // loop a message box runs, so each box is answered from inside its own exec.
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // This skips ticks where the active modal widget is not a visible message box, such as ticks
      // while the dialog itself is modal or before the box is shown.
      if (box == nullptr || !box->isVisible()) return;
      texts.push_back(box->text());
      icons.push_back(box->icon());
      // True in the queue presses OK and false presses Cancel. For example, answers {false, true}
      // cancels the first box and accepts the second, and every box after that is accepted.
      const bool ok = answers.empty() || answers.front();
      if (!answers.empty()) answers.pop_front();
      box->button(ok ? QMessageBox::Ok : QMessageBox::Cancel)->click();
    });
    timer_.start();
  }

  // Filled in the order the boxes appeared, so texts[i] and icons[i] belong to the same box.
  QStringList texts;
  QList<QMessageBox::Icon> icons;
  std::deque<bool> answers;

 private:
  // Declared last, so it is destroyed before the recorded lists and cannot fire into a
  // half-destroyed catcher.
  QTimer timer_;
};

template <typename W>
W* Control(QWidget& dialog, int id) {
  W* widget = dialog.findChild<W*>(QString::number(id));
  if (widget == nullptr) qFatal("control %d missing", id);
  return widget;
}

void Type(QWidget& dialog, int id, const QString& text) {
  Control<QLineEdit>(dialog, id)->setText(text);
}

void ChooseUnit(QWidget& dialog, int id, int index) {
  Control<QComboBox>(dialog, id)->setCurrentIndex(index);
}

void Press(QWidget& dialog, int id) {
  auto* button = Control<QAbstractButton>(dialog, id);
  // On failure QVERIFY2 returns from Press only: the button is not clicked, the failure is
  // recorded and the caller goes on.
  QVERIFY2(button->isEnabled(), qPrintable(QStringLiteral("button %1 disabled").arg(id)));
  button->click();
}

// Runs a frame command whose dialog opens modally; drive works on the open dialog and
// leaves it closed or open (then it is cancelled).
template <typename Dialog>
std::optional<EditSpan> RunDriven(const std::function<std::optional<EditSpan>()>& command,
                                  const std::function<void(Dialog&)>& drive) {
  // The one-shot is queued before command() starts the modal loop, so it fires once the dialog is
  // the active modal widget. drive is captured by reference, which is valid because command() has
  // not returned yet.
  QTimer::singleShot(0, [&drive] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) qFatal("no dialog open");
    drive(*dialog);
    // If drive left the dialog open, rejecting it ends the modal loop so command() can return
    // instead of hanging.
    if (dialog->isVisible()) dialog->reject();
  });
  return command();
}

// A waveform of 1000 samples at 1 µs (1 mS in all): sample i is i / 1000 V.
std::unique_ptr<CTAMDoc> RampDocument() {
  auto doc = std::make_unique<CTAMDoc>();
  doc->NewWaveform(1000, 1000);
  // Sample i holds i/1000, so sample 120 reads 0.120 before any edit and the expected values below
  // follow from that.
  for (int i = 0; i < 1000; ++i) doc->Samples()[i] = i / 1000.0;
  return doc;
}

DialogInputs InputsOf(CTAMDoc& doc, uint32_t cursor) {
  // The position is the cursor's sample index times the sampling time. For example, cursor 100 on
  // the ramp gives the 0.1 mS edit start the modify test expects.
  return DialogInputs{doc.Samples(), doc.TotalTime(), doc.SamplingTime(),
                      int64_t{cursor} * doc.SamplingTime(), doc.CreationSettings()};
}

// A mouse event sent straight to the dialog, as one that a child left unhandled arrives.
void SendMouse(QWidget& dialog, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  // Press and release carry the left button as the event's button, while a move carries no button
  // and reports the held buttons only in `buttons`.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), QPointF(dialog.mapToGlobal(at)), button, buttons, {});
  QApplication::sendEvent(&dialog, &event);
}

void WriteText(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // On a failed open QVERIFY returns from this helper only. The QFile destructor closes the file
  // when it goes out of scope, so the bytes are on disk once WriteText returns.
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

}  // namespace

class ModifyExternalDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // Each operation through the frame's command: the copy of 50 µs from the cursor
  // (100 µs) is changed and written back in place; one edit, undone as a whole.
  void modifyOperationsAreOneUndoableEdit_data() {
    // Column ids of the operation's radio button and parameter field; a parameter of 0 means the
    // operation takes none, and a radio of 0 applies the copy unchanged.
    QTest::addColumn<int>("radio");
    QTest::addColumn<int>("parameter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("applyButton");
    QTest::addColumn<double>("probe");  // sample 120 after the apply (0.120 V before)
    QTest::newRow("no operation, replace") << 0 << 0 << "" << frame_ids::kReplace << 0.120;
    // Gain 2 gives 0.120 × 2 = 0.240. A shift of 0.5 gives 0.620. An upper limit of 0.110 clips
    // 0.120 down to 0.110. A lower limit of 0.130 raises it to 0.130, which the multiply then
    // applies to the waveform's 0.120.
    QTest::newRow("amplify") << 1142 << 1008 << "2" << frame_ids::kReplace << 0.240;
    QTest::newRow("level shift") << 1143 << 1009 << "0.5" << frame_ids::kReplace << 0.620;
    // The copy's mean is 0.1245 V; adding x - mean to x.
    QTest::newRow("dc removal, add")
        << 1144 << 0 << "" << frame_ids::kAdd << 0.120 + (0.120 - 0.1245);
    QTest::newRow("upper limit") << 1140 << 1006 << "0.110" << frame_ids::kReplace << 0.110;
    QTest::newRow("lower limit, multiply")
        << 1141 << 1007 << "0.130" << frame_ids::kMultiply << 0.120 * 0.130;
  }
  void modifyOperationsAreOneUndoableEdit() {
    QFETCH(int, radio);
    QFETCH(int, parameter);
    QFETCH(QString, value);
    QFETCH(int, applyButton);
    QFETCH(double, probe);
    auto doc = RampDocument();
    const int32_t edits = doc->EditCount();
    MessageCatcher messages;
    const std::optional<EditSpan> span = RunDriven<CManualDlg>(
        [&] { return RunModifyDialog(*doc, 100, nullptr); },
        [&](CManualDlg& dialog) {
          // The edit start and copy start show in the unit of the total time (1 mS).
          QCOMPARE(Control<QLineEdit>(dialog, modify_ids::kCopyStart)->text(),
                   QStringLiteral("0.1"));
          QCOMPARE(Control<QComboBox>(dialog, modify_ids::kCopyStartUnit)->currentText(),
                   QStringLiteral("mS"));
          // Copy stays disabled until a period is given.
          QVERIFY(!Control<QPushButton>(dialog, modify_ids::kCopy)->isEnabled());
          // Unit index 1 with "50" gives a 50 µs period, which is 50 samples from the cursor, as
          // the 0.1 mS to 0.15 mS labels show.
          ChooseUnit(dialog, frame_ids::kPeriodUnit, 1);
          Type(dialog, frame_ids::kPeriod, QStringLiteral("50"));
          Press(dialog, modify_ids::kCopy);
          QCOMPARE(Control<QPushButton>(dialog, modify_ids::kCopy)->text(),
                   QStringLiteral("再コピー"));
          QVERIFY(!Control<QLineEdit>(dialog, frame_ids::kPeriod)->isEnabled());
          QCOMPARE(Control<QLabel>(dialog, modify_ids::kCopyStartLabel)->text(),
                   QStringLiteral("0.1 mS"));
          QCOMPARE(Control<QLabel>(dialog, modify_ids::kCopyEndLabel)->text(),
                   QStringLiteral("0.15 mS"));
          if (radio != 0) {
            if (parameter != 0) Type(dialog, parameter, value);
            Control<QRadioButton>(dialog, radio)->click();
            Press(dialog, modify_ids::kExecute);
            // After an execution no operation is selected and "修正実行" waits for one.
            QVERIFY(!Control<QRadioButton>(dialog, radio)->isChecked());
            QVERIFY(!Control<QPushButton>(dialog, modify_ids::kExecute)->isEnabled());
          }
          Press(dialog, applyButton);
        });
    QCOMPARE(messages.texts, QStringList{});
    QVERIFY(span.has_value());
    // Cursor 100 plus 50 one-µs samples gives the span 100 … 150. Samples 99 and 150 just outside
    // it must keep their ramp values.
    QCOMPARE(span->start, 100u);
    QCOMPARE(span->end, 150u);
    QCOMPARE(doc->EditCount(), edits + 1);
    QVERIFY(std::abs(doc->Samples()[120] - probe) < 1e-12);
    QCOMPARE(doc->Samples()[99], 0.099);
    QCOMPARE(doc->Samples()[150], 0.150);
    // A single Undo must restore sample 120, which shows that copy, execute and apply count as one
    // edit.
    QVERIFY(doc->Undo());
    QCOMPARE(doc->Samples()[120], 0.120);
  }

  // The copy range is truncated to multiples of s with one message naming both fields.
  void copyRangeAlignmentAndRefusal() {
    auto doc = RampDocument();
    CManualDlg dialog(InputsOf(*doc, 0));
    MessageCatcher messages;
    // Unit index 1 is the one the expected message shows as uS. At 1 µs steps, 10.5 truncates to
    // 10 and 20.25 to 20, and both adjustments appear in one message.
    ChooseUnit(dialog, modify_ids::kCopyStartUnit, 1);
    Type(dialog, modify_ids::kCopyStart, QStringLiteral("10.5"));
    ChooseUnit(dialog, frame_ids::kPeriodUnit, 1);
    Type(dialog, frame_ids::kPeriod, QStringLiteral("20.25"));
    Press(dialog, modify_ids::kCopy);
    QCOMPARE(messages.texts,
             QStringList{QStringLiteral("サンプリング時間の整数倍にするため、[コピー開始] "
                                        "[コピー期間] を調節します。\n\n10.5 uS　→　10 uS\n"
                                        "20.25 uS　→　20 uS")});
    // The same kind of message as in the creation dialogs, with the same icon.
    QCOMPARE(messages.icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
    QCOMPARE(Control<QLineEdit>(dialog, modify_ids::kCopyStart)->text(), QStringLiteral("10"));
    QCOMPARE(Control<QLineEdit>(dialog, frame_ids::kPeriod)->text(), QStringLiteral("20"));
    QVERIFY(dialog.Form().Copied());

    // "再コピー" unlocks the range; a refused text drops the copy and shows its mark.
    Press(dialog, modify_ids::kCopy);
    QCOMPARE(Control<QPushButton>(dialog, modify_ids::kCopy)->text(), QStringLiteral("コピー"));
    // Once the copy has been undone, a period that does not parse drops the copy and the preview
    // and disables Copy and apply.
    Type(dialog, frame_ids::kPeriod, QStringLiteral("abc"));
    QVERIFY(!dialog.Form().Copied());
    QVERIFY(!dialog.Preview().HasTraces());
    QVERIFY(Control<QLabel>(dialog, frame_ids::kPeriodMark)->isVisibleTo(&dialog));
    QVERIFY(!Control<QPushButton>(dialog, modify_ids::kCopy)->isEnabled());
    QVERIFY(!Control<QPushButton>(dialog, frame_ids::kReplace)->isEnabled());
  }

  // A refused parameter shows its mark and keeps "修正実行" disabled for its operation
  // only; the dc removal needs no parameter.
  void refusedParameterBlocksItsOperation() {
    auto doc = RampDocument();
    CManualDlg dialog(InputsOf(*doc, 0));
    ChooseUnit(dialog, frame_ids::kPeriodUnit, 1);
    Type(dialog, frame_ids::kPeriod, QStringLiteral("10"));
    Press(dialog, modify_ids::kCopy);
    // The refusal shows as soon as the text is set, before any operation is chosen.
    Type(dialog, modify_ids::kGain, QStringLiteral("2x"));
    QVERIFY(Control<QLabel>(dialog, modify_ids::kGainMark)->isVisibleTo(&dialog));
    Control<QRadioButton>(dialog, modify_ids::kAmplify)->click();
    QVERIFY(Control<QLineEdit>(dialog, modify_ids::kGain)->isEnabled());
    QVERIFY(!Control<QLineEdit>(dialog, modify_ids::kShift)->isEnabled());
    QVERIFY(!Control<QPushButton>(dialog, modify_ids::kExecute)->isEnabled());
    // Switching to dc removal disables the gain field and enables execution even though the gain
    // text is still refused.
    Control<QRadioButton>(dialog, modify_ids::kDcRemoval)->click();
    QVERIFY(!Control<QLineEdit>(dialog, modify_ids::kGain)->isEnabled());
    QVERIFY(Control<QPushButton>(dialog, modify_ids::kExecute)->isEnabled());
  }

  // Cancel at the edit start question leaves the waveform and the dialog as they were.
  void editStartQuestionCancelKeepsTheDialogOpen() {
    auto doc = RampDocument();
    MessageCatcher messages;
    // The first box (the edit start adjustment) is cancelled and the second is accepted.
    messages.answers = {false, true};
    const std::optional<EditSpan> span =
        RunDriven<CManualDlg>([&] { return RunModifyDialog(*doc, 0, nullptr); },
                              [&](CManualDlg& dialog) {
                                ChooseUnit(dialog, frame_ids::kPeriodUnit, 1);
                                Type(dialog, frame_ids::kPeriod, QStringLiteral("5"));
                                Press(dialog, modify_ids::kCopy);
                                ChooseUnit(dialog, frame_ids::kEditStartUnit, 1);
                                // 200.5 µs truncates to sample 200.
                                Type(dialog, frame_ids::kEditStart, QStringLiteral("200.5"));
                                Press(dialog, frame_ids::kReplace);
                                // After the cancelled question the dialog is still open and sample
                                // 200 still holds its ramp value.
                                QVERIFY(dialog.isVisible());
                                QCOMPARE(doc->Samples()[200], 0.200);
                                Press(dialog, frame_ids::kReplace);
                              });
    // Each Replace press asks once, so two presses give two boxes; only the first text is checked.
    QCOMPARE(messages.texts.size(), 2);
    QCOMPARE(messages.texts[0],
             QStringLiteral("サンプリング時間の整数倍にするため、[編集開始] を調節します。\n\n"
                            "200.5 uS　→　200 uS"));
    QVERIFY(span.has_value());
    QCOMPARE(span->start, 200u);
    // The 5 µs copy from sample 0 is samples 0 … 4 (0.000 … 0.004), written starting at 200.
    QCOMPARE(doc->Samples()[200], 0.0);  // the copy of samples 0 … 4
    QCOMPARE(doc->Samples()[204], 0.004);
  }

  // An apply that would leave samples NaN or infinite asks first: Cancel keeps the dialog
  // open and the waveform as it was, OK applies.
  void nonFiniteResultIsAskedAbout() {
    auto doc = RampDocument();
    // Multiplying 1e308 by 10 overflows a double to infinity, so these five samples become
    // non-finite.
    for (int i = 100; i < 105; ++i) doc->Samples()[i] = 1e308;
    MessageCatcher messages;
    messages.answers = {false, true};
    const std::optional<EditSpan> span =
        RunDriven<CManualDlg>([&] { return RunModifyDialog(*doc, 100, nullptr); },
                              [&](CManualDlg& dialog) {
                                ChooseUnit(dialog, frame_ids::kPeriodUnit, 1);
                                // The 10 µs copy covers samples 100 … 109, so 100 … 104 overflow
                                // and 105 becomes 0.105 × 10 = 1.05.
                                Type(dialog, frame_ids::kPeriod, QStringLiteral("10"));
                                Press(dialog, modify_ids::kCopy);
                                Type(dialog, modify_ids::kGain, QStringLiteral("10"));
                                Control<QRadioButton>(dialog, modify_ids::kAmplify)->click();
                                // Execute changes only the work copy; the waveform stays as it was
                                // until Replace is accepted.
                                Press(dialog, modify_ids::kExecute);
                                Press(dialog, frame_ids::kReplace);
                                QVERIFY(dialog.isVisible());
                                QCOMPARE(doc->Samples()[100], 1e308);
                                Press(dialog, frame_ids::kReplace);
                              });
    QCOMPARE(messages.texts,
             QStringList(2, QStringLiteral("適用すると 5 個のサンプルが数値でない値 (NaN) "
                                           "または無限大になります。\n\nこのまま適用しますか？")));
    QVERIFY(span.has_value());
    // HUGE_VAL is positive infinity, the result the OK answer applies.
    QCOMPARE(doc->Samples()[100], HUGE_VAL);
    QCOMPARE(doc->Samples()[105], 1.05);
  }

  // Strokes of the mouse: the plot's top row is +11 V; a stroke that starts up to 16
  // pixels left of the plot writes from the first sample, a point further out is ignored.
  void mouseStrokesDrawIntoTheWorkCopy() {
    auto doc = RampDocument();
    CManualDlg dialog(InputsOf(*doc, 0));
    ChooseUnit(dialog, frame_ids::kPeriodUnit, 1);
    // A 100 µs period makes the copy the first 100 samples.
    Type(dialog, frame_ids::kPeriod, QStringLiteral("100"));
    Press(dialog, modify_ids::kCopy);
    const QRect plot = dialog.PlotInDialog();
    // 17 pixels is one beyond the 16-pixel allowance, so this press must not start a stroke.
    const QPoint outside(plot.left() - 17, plot.top());
    SendMouse(dialog, QEvent::MouseButtonPress, outside, Qt::LeftButton);
    QVERIFY(!dialog.Form().Drawing());
    SendMouse(dialog, QEvent::MouseButtonRelease, outside, Qt::NoButton);
    // At exactly 16 pixels out the stroke starts at sample 0. The stroke runs along the top row
    // (+11 V), so samples 0 and 1 become 11, while sample 3 keeps its ramp value 0.003.
    SendMouse(dialog, QEvent::MouseButtonPress, QPoint(plot.left() - 16, plot.top()),
              Qt::LeftButton);
    SendMouse(dialog, QEvent::MouseMove, QPoint(plot.left() + 10, plot.top()), Qt::LeftButton);
    SendMouse(dialog, QEvent::MouseButtonRelease, QPoint(plot.left() + 10, plot.top()),
              Qt::NoButton);
    QVERIFY(!dialog.Form().Drawing());
    const double* work = dialog.Form().WorkCopy();
    QCOMPARE(work[0], 11.0);
    QCOMPARE(work[1], 11.0);
    QCOMPARE(work[3], 0.003);
    // The reference copy keeps the values from when the range was copied, so the stroke changes
    // only the work copy.
    QCOMPARE(dialog.Form().ReferenceCopy()[0], 0.0);
    // The work copy's first column now reaches the top row; the waveform is untouched.
    QCOMPARE(dialog.Preview().WorkColumns().front().minY, dialog.Preview().PlotRect().top());
    QCOMPARE(doc->Samples()[0], 0.0);
  }

  // CSV values 0 … 9 taken 1 ms apart onto a waveform of 100 µs steps, with and without
  // interpolation; the period follows the data (10 ms).
  void csvConversion_data() {
    QTest::addColumn<int>("interpolation");
    QTest::addColumn<QList<double>>("expected");  // samples 0, 5, 9, 10, 95, 99, 100
    // Ten values 1 ms apart on 100 µs steps put ten samples per value. Sample 5 sits halfway
    // between values 0 and 1, which gives 0 when values are held and 0.5 when interpolated.
    // Samples 95 and 99 follow the last value 9. Sample 100 is past the 10 ms period and stays 0.
    QTest::newRow("補間なし") << 0 << QList<double>{0, 0, 0, 1, 9, 9, 0};
    QTest::newRow("直線補間") << 1 << QList<double>{0, 0.5, 0.9, 1, 9, 9, 0};
  }
  void csvConversion() {
    QFETCH(int, interpolation);
    QFETCH(QList<double>, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.csv"));
    // Commas, a semicolon, a space, a tab, CRLF and LF all separate values, and the blank line and
    // the empty field between commas add nothing, which gives the ten values 0 … 9 the count field
    // must show.
    WriteText(path, "0,1,2\r\n3;4 5\t6\n\n7,,8\n9");
    auto doc = std::make_unique<CTAMDoc>();
    // 1000 samples at 100 µs steps give the 100-sample span expected below.
    doc->NewWaveform(100000, 1000);
    const int32_t edits = doc->EditCount();
    MessageCatcher messages;
    const std::optional<EditSpan> span = RunDriven<CExternalDlg>(
        [&] { return RunExternalDialog(*doc, 0, nullptr); },
        [&](CExternalDlg& dialog) {
          QVERIFY(!Control<QPushButton>(dialog, external_ids::kConvert)->isEnabled());
          dialog.LoadFile(path);
          QCOMPARE(Control<QLineEdit>(dialog, external_ids::kFileName)->text(), path);
          QCOMPARE(Control<QLineEdit>(dialog, external_ids::kCount)->text(), QStringLiteral("10"));
          QCOMPARE(Control<QLabel>(dialog, external_ids::kMaxLabel)->text(),
                   QStringLiteral("9.000"));
          QCOMPARE(Control<QLabel>(dialog, external_ids::kMinLabel)->text(),
                   QStringLiteral("0.000"));
          QVERIFY(!Control<QWidget>(dialog, external_ids::kProgress)->isVisible());
          ChooseUnit(dialog, external_ids::kDataSamplingUnit, 2);
          // With one value per 1 mS, the ten values make the 10 mS period shown next.
          Type(dialog, external_ids::kDataSampling, QStringLiteral("1"));
          QCOMPARE(Control<QLineEdit>(dialog, frame_ids::kPeriod)->text(), QStringLiteral("10"));
          QCOMPARE(Control<QComboBox>(dialog, frame_ids::kPeriodUnit)->currentText(),
                   QStringLiteral("mS"));
          Control<QComboBox>(dialog, external_ids::kInterpolation)->setCurrentIndex(interpolation);
          Press(dialog, external_ids::kConvert);
          QVERIFY(dialog.Preview().IsCurrent());
          QCOMPARE(Control<QLabel>(dialog, frame_ids::kEndLabel)->text(), QStringLiteral("10 mS"));
          // A changed parameter turns the conversion stale: pale trace, no apply.
          Type(dialog, external_ids::kAmplitude, QStringLiteral("2"));
          QVERIFY(dialog.Preview().HasSegment());
          QVERIFY(!dialog.Preview().IsCurrent());
          QVERIFY(!Control<QPushButton>(dialog, frame_ids::kReplace)->isEnabled());
          Type(dialog, external_ids::kAmplitude, QStringLiteral("1"));
          Press(dialog, external_ids::kConvert);
          Press(dialog, frame_ids::kReplace);
        });
    QCOMPARE(messages.texts, QStringList{});
    QVERIFY(span.has_value());
    QCOMPARE(span->start, 0u);
    QCOMPARE(span->end, 100u);
    QCOMPARE(doc->EditCount(), edits + 1);
    const int probes[] = {0, 5, 9, 10, 95, 99, 100};
    for (int i = 0; i < 7; ++i) {
      QVERIFY2(std::abs(doc->Samples()[probes[i]] - expected[i]) < 1e-12,
               qPrintable(QStringLiteral("sample %1").arg(probes[i])));
    }
    // The chosen interpolation is kept in the document's creation settings.
    QCOMPARE(doc->CreationSettings().external.interpolation, interpolation);
  }

  // A waveform file dropped on the dialog brings its values and its sampling time.
  void droppedWaveformFileLoads() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.ZEL"));
    CTAMDoc source;
    // 50 samples holding 0 … 4 repeated. The dialog must read back 50 values 2 µs apart, 100 µs in
    // all.
    source.NewWaveform(2000, 50);
    for (int i = 0; i < 50; ++i) source.Samples()[i] = i % 5;
    QVERIFY(WriteWaveformFile(QFile::encodeName(path).toStdString(), source.GetFileData(),
                              std::span<const double>(source.Samples(), 50), ViewState{},
                              EditingFlags{}, "", FileLayoutKind())
                .ok);
    auto doc = RampDocument();
    CExternalDlg dialog(InputsOf(*doc, 0));
    QMimeData mime;
    // Two files are dropped and the test expects the waveform file, the first, to be the one
    // loaded, with no message about the second file, which does not exist.
    mime.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile(dir.filePath("other.csv"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&dialog, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
    MessageCatcher messages;
    QApplication::sendEvent(&dialog, &drop);
    QCOMPARE(messages.texts, QStringList{});
    QVERIFY(dialog.Form().Loaded());
    QCOMPARE(Control<QLineEdit>(dialog, external_ids::kFileName)->text(), path);
    QCOMPARE(Control<QLineEdit>(dialog, external_ids::kCount)->text(), QStringLiteral("50"));
    QCOMPARE(Control<QLineEdit>(dialog, external_ids::kDataSampling)->text(), QStringLiteral("2"));
    QCOMPARE(Control<QComboBox>(dialog, external_ids::kDataSamplingUnit)->currentText(),
             QStringLiteral("uS"));
    QCOMPARE(Control<QLabel>(dialog, external_ids::kEndTimeLabel)->text(),
             QStringLiteral("100 uS"));
    // The small preview holds one column per pixel of its plot width.
    QCOMPARE(dialog.SmallPreview().Columns().size(),
             static_cast<std::size_t>(dialog.SmallPreview().PlotRect().width()));
    QVERIFY(Control<QPushButton>(dialog, external_ids::kConvert)->isEnabled());

    // The start given as the third value lands 4 µs into the data; the time field
    // follows, greyed.
    Control<QRadioButton>(dialog, external_ids::kStartByNumber)->click();
    QVERIFY(Control<QLineEdit>(dialog, external_ids::kStartNumber)->isEnabled());
    QVERIFY(!Control<QLineEdit>(dialog, external_ids::kStartTime)->isEnabled());
    // Values are counted from 1, so the third value lies 2 × 2 µs = 4 µs into the data.
    Type(dialog, external_ids::kStartNumber, QStringLiteral("3"));
    QCOMPARE(Control<QLineEdit>(dialog, external_ids::kStartTime)->text(), QStringLiteral("4"));
    QCOMPARE(Control<QComboBox>(dialog, external_ids::kStartTimeUnit)->currentText(),
             QStringLiteral("uS"));
    // 51 is past the 50 loaded values, so it is refused and Convert is disabled.
    Type(dialog, external_ids::kStartNumber, QStringLiteral("51"));
    QVERIFY(Control<QLabel>(dialog, external_ids::kStartNumberMark)->isVisibleTo(&dialog));
    QVERIFY(!Control<QPushButton>(dialog, external_ids::kConvert)->isEnabled());
  }

  // Files that are refused: the message, an empty file name and nothing to convert.
  void refusedFiles_data() {
    QTest::addColumn<QString>("name");
    // A null QByteArray means WriteText is skipped, so the file is missing; a header line, a bare
    // exponent and a waveform file with broken content are each refused with their own text.
    QTest::addColumn<QByteArray>("content");  // null: the file does not exist
    QTest::addColumn<QString>("message");
    const QString invalid =
        QStringLiteral("無効なデータが含まれています。\n\n読み込みを中止しました。");
    QTest::newRow("header line") << "h.csv" << QByteArray("time,value\n1,2\n") << invalid;
    QTest::newRow("bare exponent") << "e.txt" << QByteArray("1,1e\n") << invalid;
    QTest::newRow("missing") << "none.csv" << QByteArray()
                             << QStringLiteral("ファイルオープンエラーです。");
    QTest::newRow("broken waveform") << "bad.zel" << QByteArray("not a waveform")
                                     << QStringLiteral("ファイルフォーマットエラーです。");
  }
  void refusedFiles() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!content.isNull()) WriteText(path, content);
    auto doc = RampDocument();
    CExternalDlg dialog(InputsOf(*doc, 0));
    MessageCatcher messages;
    dialog.LoadFile(path);
    QCOMPARE(messages.texts, QStringList{message});
    QCOMPARE(messages.icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
    // On each refusal the dialog is back to its unloaded state, not left holding part of the file.
    QVERIFY(!dialog.Form().Loaded());
    QVERIFY(Control<QLineEdit>(dialog, external_ids::kFileName)->text().isEmpty());
    QVERIFY(Control<QLineEdit>(dialog, external_ids::kCount)->text().isEmpty());
    QVERIFY(!Control<QPushButton>(dialog, external_ids::kConvert)->isEnabled());
  }

  // The frame's two commands open their dialogs at the view's cursor; after an apply the
  // cursor moves to the end of the edit, and a cancel changes nothing.
  void frameCommandsRunTheDialogs() {
    CMainFrame frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    CTAMDoc& doc = frame.Document();
    // A fresh 1000-sample waveform at 1 µs steps, reset in the view so the cursor starts at sample
    // 0 and both commands are enabled.
    doc.NewWaveform(1000, 1000);
    frame.View().ResetView();
    frame.UpdateCommands();
    QVERIFY(frame.Commands().Action(command_ids::kWaveModify)->isEnabled());
    QVERIFY(frame.Commands().Action(command_ids::kWaveExternal)->isEnabled());
    bool opened = false;
    // This drives the modify dialog by raw ids. A failing QVERIFY here returns only from the
    // lambda, so `opened` stays false and the check after Run reports it.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<CManualDlg*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      ChooseUnit(*dialog, 1038, 1);
      Type(*dialog, 1005, QStringLiteral("50"));
      Press(*dialog, 1034);
      Press(*dialog, 1019);
      opened = true;
    });
    frame.Commands().Run(command_ids::kWaveModify);
    QVERIFY(opened);
    QCOMPARE(doc.EditCount(), 1);
    // A 50 µs edit from cursor 0 ends at sample 50, where the cursor is expected to move.
    QCOMPARE(frame.View().CursorPos(), 50u);
    opened = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<CExternalDlg*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      opened = true;
      // Rejecting the external dialog must leave both the edit count and the cursor unchanged.
      dialog->reject();
    });
    frame.Commands().Run(command_ids::kWaveExternal);
    QVERIFY(opened);
    QCOMPARE(doc.EditCount(), 1);
    QCOMPARE(frame.View().CursorPos(), 50u);
    doc.MarkSaved();
  }

  // Enter in a field neither presses a button nor closes either dialog.
  void enterIsSwallowed() {
    auto doc = RampDocument();
    CManualDlg modify(InputsOf(*doc, 0));
    CExternalDlg external(InputsOf(*doc, 0));
    for (QDialog* dialog : {static_cast<QDialog*>(&modify), static_cast<QDialog*>(&external)}) {
      dialog->show();
      QVERIFY(QTest::qWaitForWindowExposed(dialog));
      auto* edit = Control<QLineEdit>(*dialog, frame_ids::kEditStart);
      edit->setFocus();
      // Both Return and Enter are sent to the focused field.
      for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(edit, key);
      QVERIFY(dialog->isVisible());
      // A result of 0 shows the dialog was not accepted by the key press.
      QCOMPARE(dialog->result(), 0);
      // Escape still closes each dialog.
      QTest::keyClick(edit, Qt::Key_Escape);
      QVERIFY(!dialog->isVisible());
    }
  }
};

QTEST_MAIN(ModifyExternalDialogsTest)
#include "modify_external_dialogs_test.moc"
