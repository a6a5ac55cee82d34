/*
 * Drives the waveform creation dialogs as a user would, both through the modal runners and through
 * dialogs opened directly. Enter types into edits and picks list items by each control's numeric
 * object name, Click presses buttons, and MessageAnswerer polls for message boxes and answers
 * them. Runner tests queue DriveNextDialog on a zero timer before calling the runner, because the
 * runner blocks in the dialog's modal loop and only a queued callback can reach it. Each test
 * builds a fresh 10000-sample document at 1 V, so untouched samples show where an edit ended.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

#include "forms/DcForm.h"
#include "forms/ExponentialForm.h"
#include "forms/NoiseForm.h"
#include "forms/RectangleForm.h"
#include "forms/SineForm.h"
#include "gui/dialogs/creation/CDcDlg.h"
#include "gui/dialogs/creation/CNoiseDlg.h"
#include "gui/dialogs/creation/CRectangleDlg.h"
#include "gui/dialogs/creation/CSinDlg.h"
#include "gui/dialogs/creation/CreationDialogs.h"
#include "gui/dialogs/time/CWaveTimeDlg.h"
#include "gui/frame/CMainFrame.h"
#include "gui/frame/CommandIds.h"
#include "gui/frame/CommandTable.h"
#include "gui/kit/DialogControls.h"
#include "gui/kit/PreviewWidget.h"
#include "gui/view/CTAMView.h"
#include "model/CTAMDoc.h"

using namespace zel;

namespace {

// A fixed clock is handed to every document and noise form, so nothing depends on when the test
// runs.
const FixedClock kClock(1'700'000'000);

using Runner = std::optional<EditSpan> (*)(CTAMDoc&, uint32_t, QWidget*);

// One typed text (edit id) or list choice (list id, index) in a dialog.
struct Entry {
  // The numeric control id, matched against the object name.
  int id;
  QString text;
  // An index of 0 or more selects a list item; otherwise the text is typed into an edit.
  int index = -1;
};

// Aborts the program on a missing control rather than dereferencing null inside a modal callback.
template <typename W>
W* Control(QWidget* dialog, int id) {
  W* widget = dialog->findChild<W*>(QString::number(id));
  if (widget == nullptr) qFatal("control %d missing", id);
  return widget;
}

// Clears the edit and then types key by key, so the dialog's text handlers run as they would for a
// user.
void Enter(QWidget* dialog, const std::vector<Entry>& entries) {
  for (const Entry& e : entries) {
    if (e.index >= 0) {
      Control<QComboBox>(dialog, e.id)->setCurrentIndex(e.index);
    } else {
      QLineEdit* edit = Control<QLineEdit>(dialog, e.id);
      edit->clear();
      QTest::keyClicks(edit, e.text);
    }
  }
}

// A disabled button does not react to click(), so the warning is the only trace, and the later
// checks then fail.
void Click(QWidget* dialog, int id) {
  QPushButton* button = Control<QPushButton>(dialog, id);
  if (!button->isEnabled()) qWarning("button %d is disabled", id);
  button->click();
}

// Answers every message box that opens while it lives: records its text and presses OK,
// or Cancel when the next queued answer says so.
class MessageAnswerer : public QObject {
 public:
  // Every 5 ms, looks for an open modal message box. Other modal windows are ignored.
  MessageAnswerer() {
    connect(&timer_, &QTimer::timeout, this, &MessageAnswerer::Answer);
    timer_.start(5);
  }
  QStringList texts;
  QList<QMessageBox::Icon> icons;
  // Answers are used front first. Once the queue is empty, every box gets OK.
  std::deque<bool> answers;  // true OK, false Cancel; OK once empty

 private:
  void Answer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    texts << box->text();
    icons << box->icon();
    const bool ok = answers.empty() || answers.front();
    if (!answers.empty()) answers.pop_front();
    box->button(ok ? QMessageBox::Ok : QMessageBox::Cancel)->click();
  }
  QTimer timer_;
};

// A failed check returns early from a lambda driving a modal dialog; the dialog must not
// stay open then.
auto CloseWhenDone(QWidget* dialog) {
  // On scope exit, a dialog still visible is rejected. This ends its modal loop, so the runner
  // returns instead of hanging the test.
  return qScopeGuard([dialog] {
    if (dialog->isVisible()) static_cast<QDialog*>(dialog)->reject();
  });
}

// Drives the modal dialog that the runner opens: types, Create, then the apply button.
void DriveNextDialog(const std::vector<Entry>& entries, int applyId) {
  // The zero timer first fires once the runner's modal loop turns, so activeModalWidget is the
  // dialog the runner opened.
  QTimer::singleShot(0, [entries, applyId] {
    QWidget* dialog = QApplication::activeModalWidget();
    const auto closer = CloseWhenDone(dialog);
    Enter(dialog, entries);
    // Create comes before the apply button because apply buttons stay disabled until a segment has
    // been created.
    Click(dialog, frame_ids::kCreate);
    Click(dialog, applyId);
  });
}

}  // namespace

// Registers the types so they can serve as QTest data columns.
Q_DECLARE_METATYPE(std::vector<Entry>)
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(Runner)

// A document of 10000 samples of 1 µs (T = 10 mS), every sample 1 V.
class CreationDialogsTest : public QObject {
  Q_OBJECT

 private:
  // Marked saved so IsModified starts false and any later change is visibly the dialog's.
  std::unique_ptr<CTAMDoc> NewDocument() {
    auto doc = std::make_unique<CTAMDoc>(kClock);
    if (!doc->NewWaveform(1000, 10000)) qFatal("no waveform");
    std::fill_n(doc->Samples(), 10000, 1.0);
    doc->MarkSaved();
    return doc;
  }
  // Collects the document values that a form is built from. editStart is a sample index and
  // defaults to 0.
  static DialogInputs Inputs(CTAMDoc& doc, int64_t editStart = 0) {
    DialogInputs inputs;
    inputs.samples = doc.Samples();
    inputs.totalTime = doc.TotalTime();
    inputs.samplingTime = doc.SamplingTime();
    inputs.editStart = editStart;
    inputs.settings = doc.CreationSettings();
    return inputs;
  }
  // Builds one character per apply button, in the order Replace, Add, Subtract, Multiply. For
  // example, "1101" means only Subtract is disabled.
  static QString ApplyStates(QWidget* dialog) {
    QString states;
    for (int id :
         {frame_ids::kReplace, frame_ids::kAdd, frame_ids::kSubtract, frame_ids::kMultiply})
      states += Control<QPushButton>(dialog, id)->isEnabled() ? '1' : '0';
    return states;
  }

 private slots:
  void opensEmptyOnANewDocument_data() {
    QTest::addColumn<Runner>("runner");
    QTest::addColumn<QString>("caption");
    QTest::newRow("sine") << Runner(&RunSineDialog) << "正弦波の作成";
    QTest::newRow("rectangle") << Runner(&RunRectangleDialog) << "矩形波の作成";
    QTest::newRow("dc") << Runner(&RunDcDialog) << "直流波形の作成";
    QTest::newRow("ramp") << Runner(&RunRampDialog) << "ランプ波形の作成";
    QTest::newRow("exponential") << Runner(&RunExponentialDialog) << "指数関数波形の作成";
    QTest::newRow("noise") << Runner(&RunNoiseDialog) << "ランダムノイズの作成";
  }
  // Opened at cursor 2500: the edit start in the total time's unit, an empty period with no
  // unit and its mark, nothing enabled; Escape then cancels without touching the document.
  void opensEmptyOnANewDocument() {
    QFETCH(Runner, runner);
    QFETCH(QString, caption);
    auto doc = NewDocument();
    QString seen;
    // Runs inside the runner's modal loop and records what the dialog shows. Escape then closes
    // it, so the runner returns no span.
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      QStringList facts;
      facts << dialog->windowTitle() << Control<QLineEdit>(dialog, frame_ids::kEditStart)->text()
            << Control<QComboBox>(dialog, frame_ids::kEditStartUnit)->currentText()
            << Control<QLineEdit>(dialog, frame_ids::kPeriod)->text()
            << QString::number(Control<QComboBox>(dialog, frame_ids::kPeriodUnit)->currentIndex())
            << (Control<QLabel>(dialog, frame_ids::kPeriodMark)->isHidden() ? "period ok"
                                                                            : "period ×")
            << (Control<QLabel>(dialog, frame_ids::kEditStartMark)->isHidden() ? "start ok"
                                                                               : "start ×")
            << (Control<QPushButton>(dialog, frame_ids::kCreate)->isEnabled() ? "create"
                                                                              : "no create")
            << ApplyStates(dialog) << Control<QLabel>(dialog, frame_ids::kStartLabel)->text();
      seen = facts.join('|');
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    const auto span = runner(*doc, 2500, nullptr);
    QVERIFY(!span);
    // Cursor 2500 at 1 µs is shown as 2.5 in mS. The period is empty with unit index -1 and its
    // mark shown. The start is valid, Create and all four apply buttons are disabled, and the
    // start label is empty.
    QCOMPARE(seen, caption + "|2.5|mS||-1|period ×|start ok|no create|0000|");
    QCOMPARE(doc->EditCount(), 0);
    QVERIFY(!doc->IsModified());
    QVERIFY(!doc->UndoAvailable());
  }

  void createAndApplyThroughTheRunner_data() {
    QTest::addColumn<Runner>("runner");
    QTest::addColumn<std::vector<Entry>>("entries");
    QTest::addColumn<int>("apply");
    QTest::addColumn<std::vector<double>>("expected");  // samples 10 … from the cursor

    // Period unit index 1 is the uS item.
    const Entry periodUs{frame_ids::kPeriodUnit, {}, 1};
    // 4 uS at 1 µs is four samples of 2.5. Sample 14 keeps the document's 1.0.
    QTest::newRow("dc replace") << Runner(&RunDcDialog)
                                << std::vector<Entry>{periodUs,
                                                      {frame_ids::kPeriod, "4"},
                                                      {dc_ids::kValue, "2.5"}}
                                << frame_ids::kReplace
                                << std::vector<double>{2.5, 2.5, 2.5, 2.5, 1.0};
    // "-2D1" is read with D as the exponent, giving -20 for two samples.
    QTest::newRow("dc with exponent")
        << Runner(&RunDcDialog)
        << std::vector<Entry>{periodUs, {frame_ids::kPeriod, "2"}, {dc_ids::kValue, "-2D1"}}
        << frame_ids::kReplace << std::vector<double>{-20.0, -20.0, 1.0};
    // The ramp 0, 0.25, 0.5, 0.75 over four samples, added to 1 V.
    QTest::newRow("ramp add") << Runner(&RunRampDialog)
                              << std::vector<Entry>{periodUs,
                                                    {frame_ids::kPeriod, "4"},
                                                    {level_ids::kInitial, "0"},
                                                    {level_ids::kFinal, "1"}}
                              << frame_ids::kAdd << std::vector<double>{1.0, 1.25, 1.5, 1.75, 1.0};
    // Multiplied by 1 V, the samples are the curve itself: 4 - 2·e^(-t/1 uS) at t = 0, 1 and 2 uS,
    // followed by the untouched 1.0.
    QTest::newRow("exponential multiply")
        << Runner(&RunExponentialDialog)
        << std::vector<Entry>{periodUs,
                              {frame_ids::kPeriod, "3"},
                              {level_ids::kInitial, "2"},
                              {level_ids::kFinal, "4"},
                              {exponential_ids::kTimeConstantUnit, {}, 1},
                              {exponential_ids::kTimeConstant, "1"}}
        << frame_ids::kMultiply
        << std::vector<double>{2.0, 4 - 2 * std::exp(-1.0), 4 - 2 * std::exp(-2.0), 1.0};
    // A 4 uS cycle with amplitude 2 and offset 0.5 gives 0.5, 2.5, 0.5, -1.5 at quarter cycles.
    // Two repeats fill 8 of the 10 samples, the remaining two are 0, and sample 20 keeps 1.0.
    QTest::newRow("sine replace, two repeats of 4 uS in 10 uS")
        << Runner(&RunSineDialog)
        << std::vector<Entry>{periodUs,
                              {frame_ids::kPeriod, "10"},
                              {sine_ids::kCycleUnit, {}, 1},
                              {sine_ids::kCycle, "4"},
                              {sine_ids::kDelay, "0"},
                              {sine_ids::kAmplitude, "2"},
                              {sine_ids::kOffset, "0.5"},
                              {sine_ids::kRepeat, "2"}}
        << frame_ids::kReplace
        << std::vector<double>{0.5, 2.5, 0.5, -1.5, 0.5, 2.5, 0.5, -1.5, 0.0, 0.0, 1.0};
    // Rise and fall of 0 give two samples at 5 and two at 0. Subtracted from 1 V this leaves -4,
    // -4, 1, 1.
    QTest::newRow("rectangle subtract, square cycle of 4 uS")
        << Runner(&RunRectangleDialog)
        << std::vector<Entry>{periodUs,
                              {frame_ids::kPeriod, "4"},
                              {rectangle_ids::kRiseUnit, {}, 1},
                              {rectangle_ids::kRise, "0"},
                              {rectangle_ids::kHigh, "2"},
                              {rectangle_ids::kFall, "0"},
                              {rectangle_ids::kLow, "2"},
                              {rectangle_ids::kHighLevel, "5"},
                              {rectangle_ids::kLowLevel, "0"},
                              {rectangle_ids::kStartTime, "0"},
                              {rectangle_ids::kRepeat, "1"}}
        << frame_ids::kSubtract << std::vector<double>{-4.0, -4.0, 1.0, 1.0, 1.0};
  }
  // Typing, Create and an apply button: the samples change from the cursor on, the edit is
  // one undoable step with its span, and the dialog's settings are remembered.
  void createAndApplyThroughTheRunner() {
    QFETCH(Runner, runner);
    QFETCH(std::vector<Entry>, entries);
    QFETCH(int, apply);
    QFETCH(std::vector<double>, expected);
    auto doc = NewDocument();
    MessageAnswerer answerer;
    DriveNextDialog(entries, apply);
    // The answerer lives through the runner so any unexpected message box is caught; an empty list
    // means none opened.
    const auto span = runner(*doc, 10, nullptr);
    QCOMPARE(answerer.texts, QStringList());
    QVERIFY(span.has_value());
    QCOMPARE(span->start, 10u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (std::abs(doc->Samples()[10 + i] - expected[i]) > 1e-9)
        QFAIL(qPrintable(QStringLiteral("sample %1: %2 instead of %3")
                             .arg(10 + i)
                             .arg(doc->Samples()[10 + i])
                             .arg(expected[i])));
    }
    // The sample before the cursor is untouched, and one Undo restores the first edited sample.
    QCOMPARE(doc->Samples()[9], 1.0);
    QCOMPARE(doc->EditCount(), 1);
    QVERIFY(doc->IsModified());
    QVERIFY(doc->Undo());
    QCOMPARE(doc->Samples()[10], 1.0);
  }

  void remembersItsSettingsForTheNextOpening() {
    auto doc = NewDocument();
    DriveNextDialog(
        {{frame_ids::kPeriodUnit, {}, 1}, {frame_ids::kPeriod, "4"}, {dc_ids::kValue, "2.5"}},
        frame_ids::kReplace);
    const auto span = RunDcDialog(*doc, 10, nullptr);
    QVERIFY(span.has_value());
    // The end is 10 + 4 samples.
    QCOMPARE(span->end, 14u);
    const DcSettings& dc = doc->CreationSettings().dc;
    // 4 uS is remembered as 4000 together with its unit.
    QCOMPARE(dc.period, int64_t{4000});
    QCOMPARE(dc.periodUnit, TimeUnit::kMicroSeconds);
    QCOMPARE(dc.value, 2.5);

    DcForm form(Inputs(*doc));
    CDcDlg dialog(form);
    QVERIFY(dialog.Open());
    QCOMPARE(Control<QLineEdit>(&dialog, frame_ids::kPeriod)->text(), QStringLiteral("4"));
    QCOMPARE(Control<QComboBox>(&dialog, frame_ids::kPeriodUnit)->currentText(),
             QStringLiteral("uS"));
    QCOMPARE(Control<QLineEdit>(&dialog, dc_ids::kValue)->text(), QStringLiteral("2.500"));
    // Reopened with the remembered values, Create is enabled, but applying still needs a new
    // segment.
    QVERIFY(Control<QPushButton>(&dialog, frame_ids::kCreate)->isEnabled());
    QCOMPARE(ApplyStates(&dialog), QStringLiteral("0000"));
  }

  // 1.25 uS at 1 µs sampling: the message names old and new text, the field then shows 1.
  void createAlignsThePeriodWithItsMessage() {
    auto doc = NewDocument();
    DcForm form(Inputs(*doc));
    CDcDlg dialog(form);
    QVERIFY(dialog.Open());
    Enter(&dialog,
          {{frame_ids::kPeriodUnit, {}, 1}, {frame_ids::kPeriod, "1.25"}, {dc_ids::kValue, "1"}});
    MessageAnswerer answerer;
    // Create replaces 1.25 uS with one whole sample and warns once. The resulting segment runs
    // from 0 to 0.001 mS.
    Click(&dialog, frame_ids::kCreate);
    QCOMPARE(answerer.texts,
             QStringList{
                 "サンプリング時間の整数倍にするため、[期間] を調節します。\n\n1.25 uS　→　1 uS"});
    QCOMPARE(answerer.icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
    QCOMPARE(Control<QLineEdit>(&dialog, frame_ids::kPeriod)->text(), QStringLiteral("1"));
    QCOMPARE(ApplyStates(&dialog), QStringLiteral("1111"));
    QCOMPARE(Control<QLabel>(&dialog, frame_ids::kStartLabel)->text(), QStringLiteral("0 mS"));
    QCOMPARE(Control<QLabel>(&dialog, frame_ids::kEndLabel)->text(), QStringLiteral("0.001 mS"));
  }

  // A rectangle remembered in voltage mode before any start time unit was chosen: the
  // derived start time is written in a unit of its own, and Create works.
  void rectangleVoltageModeWithoutAStartTimeUnit() {
    auto doc = NewDocument();
    CreationSettings settings = doc->CreationSettings();
    RectangleSettings& r = settings.rectangle;
    r.period = 4000;
    // t3 is left at its default. startMode 1 selects the start-by-voltage radio.
    r.periodUnit = r.t1Unit = r.t2Unit = r.t3Unit = r.t4Unit = TimeUnit::kMicroSeconds;
    r.t1 = r.t2 = r.t4 = 2000;
    r.voltage0 = 2.5;
    r.voltage1 = 5.0;
    r.startMode = 1;
    doc->SetCreationSettings(settings);
    RectangleForm form(Inputs(*doc));
    CRectangleDlg dialog(form);
    QVERIFY(dialog.Open());
    QVERIFY(Control<QRadioButton>(&dialog, rectangle_ids::kStartVoltageRadio)->isChecked());
    QVERIFY(!Control<QLineEdit>(&dialog, rectangle_ids::kStartTime)->isEnabled());
    // The start time field is disabled and holds a derived value of 1 in uS, its own unit.
    QCOMPARE(Control<QLineEdit>(&dialog, rectangle_ids::kStartTime)->text(), QStringLiteral("1"));
    QCOMPARE(Control<QComboBox>(&dialog, rectangle_ids::kStartTimeUnit)->currentText(),
             QStringLiteral("uS"));
    MessageAnswerer answerer;
    Click(&dialog, frame_ids::kCreate);
    QCOMPARE(answerer.texts, QStringList());
    QCOMPARE(ApplyStates(&dialog), QStringLiteral("1111"));
    // A low level of 5 marks both level fields and disables Create.
    Enter(&dialog, {{rectangle_ids::kLowLevel, "5"}});
    QVERIFY(!Control<QLabel>(&dialog, rectangle_ids::kHighLevelMark)->isHidden());
    QVERIFY(!Control<QLabel>(&dialog, rectangle_ids::kLowLevelMark)->isHidden());
    QVERIFY(!Control<QPushButton>(&dialog, frame_ids::kCreate)->isEnabled());
  }

  // 0.0015 mS is no multiple of 1 µs: Cancel keeps the dialog open and the waveform as it
  // was; OK applies at 1 µs.
  void editStartQuestionBeforeApply() {
    auto doc = NewDocument();
    DcForm form(Inputs(*doc));
    CDcDlg dialog(form);
    QVERIFY(dialog.Open());
    // 0.0015 mS is 1.5 samples at 1 µs.
    Enter(&dialog, {{frame_ids::kEditStart, "0.0015"},
                    {frame_ids::kPeriodUnit, {}, 1},
                    {frame_ids::kPeriod, "2"},
                    {dc_ids::kValue, "3"}});
    Click(&dialog, frame_ids::kCreate);
    MessageAnswerer answerer;
    answerer.answers = {false, true};
    // The question box opens inside Click, and the answerer's timer presses Cancel within that
    // nested loop. The dialog was never accepted, so its result stays Rejected.
    Click(&dialog, frame_ids::kReplace);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(doc->Samples()[1], 1.0);
    // OK moves the edit start to 0.001 mS, which is sample 1. Samples 1 and 2 become 3, and sample
    // 3 stays 1.
    Click(&dialog, frame_ids::kReplace);
    const QString question =
        "サンプリング時間の整数倍にするため、[編集開始] を調節します。\n\n0.0015 mS　→　0.001 mS";
    QCOMPARE(answerer.texts, (QStringList{question, question}));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(doc->Samples()[0], 1.0);
    QCOMPARE(doc->Samples()[1], 3.0);
    QCOMPARE(doc->Samples()[2], 3.0);
    QCOMPARE(doc->Samples()[3], 1.0);
  }

  // After Create a new edit start keeps the segment current; a new period turns it stale
  // (pale, apply disabled) until the next Create.
  void segmentTurnsStaleOnlyWhenItsShapeChanges() {
    auto doc = NewDocument();
    DcForm form(Inputs(*doc));
    CDcDlg dialog(form);
    QVERIFY(dialog.Open());
    Enter(&dialog,
          {{frame_ids::kPeriodUnit, {}, 1}, {frame_ids::kPeriod, "4"}, {dc_ids::kValue, "2"}});
    Click(&dialog, frame_ids::kCreate);
    PreviewWidget* preview = dialog.Preview();
    // Moving the edit start inside the document keeps the segment current.
    Enter(&dialog, {{frame_ids::kEditStart, "0.005"}});
    QCOMPARE(ApplyStates(&dialog), QStringLiteral("1111"));
    QVERIFY(preview->IsCurrent());
    // An edit start of 10 mS, the document's end, is marked invalid and disables every apply
    // button.
    Enter(&dialog, {{frame_ids::kEditStart, "10"}});
    QVERIFY(!Control<QLabel>(&dialog, frame_ids::kEditStartMark)->isHidden());
    QCOMPARE(ApplyStates(&dialog), QStringLiteral("0000"));
    // The start is valid again, but the new period changes the segment's shape, so the segment
    // goes stale.
    Enter(&dialog, {{frame_ids::kEditStart, "9.999"}, {frame_ids::kPeriod, "5"}});
    QVERIFY(Control<QLabel>(&dialog, frame_ids::kEditStartMark)->isHidden());
    QCOMPARE(ApplyStates(&dialog), QStringLiteral("0000"));
    QVERIFY(preview->HasSegment());
    QVERIFY(!preview->IsCurrent());
    Click(&dialog, frame_ids::kCreate);
    QVERIFY(preview->IsCurrent());
    QCOMPARE(ApplyStates(&dialog), QStringLiteral("1111"));
  }

  // Enter in a field or on a button neither creates, applies nor closes.
  void enterIsSwallowed() {
    auto doc = NewDocument();
    DcForm form(Inputs(*doc));
    CDcDlg dialog(form);
    QVERIFY(dialog.Open());
    dialog.show();
    Enter(&dialog,
          {{frame_ids::kPeriodUnit, {}, 1}, {frame_ids::kPeriod, "4"}, {dc_ids::kValue, "2"}});
    // Both Return and Enter are sent to an edit and to the Create button.
    for (int id : {frame_ids::kPeriod, frame_ids::kCreate}) {
      QWidget* target = dialog.findChild<QWidget*>(QString::number(id));
      target->setFocus();
      QTest::keyClick(target, Qt::Key_Return);
      QTest::keyClick(target, Qt::Key_Enter);
    }
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.Preview()->HasSegment());
    Click(&dialog, frame_ids::kCreate);
    // Even with a segment, Return on Replace leaves the dialog open and sample 0 at 1.0.
    Control<QPushButton>(&dialog, frame_ids::kReplace)->setFocus();
    QTest::keyClick(Control<QPushButton>(&dialog, frame_ids::kReplace), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QCOMPARE(doc->Samples()[0], 1.0);
  }

  // Every item of the measure list is shown whole in the closed list (the style keeps a
  // pixel clear on either side of the text).
  void noiseMeasureItemsAreNotCut() {
    auto doc = NewDocument();
    NoiseForm form(Inputs(*doc), kClock);
    CNoiseDlg dialog(form);
    QVERIFY(dialog.Open());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* list = Control<QComboBox>(&dialog, noise_ids::kMeasure);
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = false;
    const QRect text = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, list);
    for (int i = 0; i < list->count(); ++i) {
      // Each item must fit within the edit field's width less two pixels.
      const int needed = list->fontMetrics().horizontalAdvance(list->itemText(i));
      QVERIFY2(
          needed <= text.width() - 2,
          qPrintable(
              QStringLiteral("%1: %2 > %3").arg(list->itemText(i)).arg(needed).arg(text.width())));
    }
    // The "×" mark beside it still sits right of the list.
    QVERIFY(Control<QLabel>(&dialog, noise_ids::kAmplitudeMark)->geometry().left() >=
            list->geometry().right());
  }

  // The measure's conversion shows beside the amplitude; "減算" stays disabled after Create;
  // switching the measure keeps the text and turns the segment stale.
  void noiseConvertsItsMeasureAndNeverSubtracts() {
    auto doc = NewDocument();
    NoiseForm form(Inputs(*doc), kClock);
    CNoiseDlg dialog(form);
    QVERIFY(dialog.Open());
    QCOMPARE(Control<QComboBox>(&dialog, noise_ids::kMeasure)->currentText(),
             QStringLiteral("mV rms"));
    // A new document shows amplitude 0.000, marked invalid.
    QCOMPARE(Control<QLineEdit>(&dialog, noise_ids::kAmplitude)->text(), QStringLiteral("0.000"));
    QVERIFY(!Control<QLabel>(&dialog, noise_ids::kAmplitudeMark)->isHidden());
    Enter(&dialog, {{frame_ids::kPeriodUnit, {}, 1},
                    {frame_ids::kPeriod, "200"},
                    {noise_ids::kAmplitude, "10"}});
    // 10 mV rms is shown as 66.000 mV p-p, a factor of 6.6.
    QCOMPARE(Control<QLineEdit>(&dialog, noise_ids::kConverted)->text(), QStringLiteral("66.000"));
    QCOMPARE(Control<QLineEdit>(&dialog, noise_ids::kConvertedMeasure)->text(),
             QStringLiteral("mV p-p"));
    QCOMPARE(ApplyStates(&dialog), QStringLiteral("0000"));
    Click(&dialog, frame_ids::kCreate);
    // Subtract stays disabled for noise after Create.
    QCOMPARE(ApplyStates(&dialog), QStringLiteral("1101"));
    Enter(&dialog, {{noise_ids::kMeasure, {}, 1}});
    QCOMPARE(Control<QLineEdit>(&dialog, noise_ids::kAmplitude)->text(), QStringLiteral("10"));
    // After switching to p-p, the typed 10 stays and is converted to 1.515 mV rms, which is 10 /
    // 6.6.
    QCOMPARE(Control<QLineEdit>(&dialog, noise_ids::kConverted)->text(), QStringLiteral("1.515"));
    QCOMPARE(Control<QLineEdit>(&dialog, noise_ids::kConvertedMeasure)->text(),
             QStringLiteral("mV rms"));
    QVERIFY(!dialog.Preview()->IsCurrent());
    QCOMPARE(ApplyStates(&dialog), QStringLiteral("0000"));
    Click(&dialog, frame_ids::kCreate);
    Click(&dialog, frame_ids::kAdd);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // 10 mV p-p is kept as 10 / 6.6 / 1000 in rms volts. The 200 added samples stay within 6 sigma
    // of 1 V.
    const double sigma = 10.0 / 6.6 / 1000;
    for (int i = 0; i < 200; ++i) QVERIFY(std::abs(doc->Samples()[i] - 1.0) <= 6 * sigma);
    QCOMPARE(doc->Samples()[200], 1.0);
    QCOMPARE(form.Result().settings.noise.amplitude, sigma);
  }

  // The radio buttons choose the typed field; 90 degrees of a 1 mS sine is -250 uS.
  void sineModeSwitchesTheTypedField() {
    auto doc = NewDocument();
    SineForm form(Inputs(*doc));
    CSinDlg dialog(form);
    QVERIFY(dialog.Open());
    QVERIFY(Control<QRadioButton>(&dialog, sine_ids::kDelayRadio)->isChecked());
    QVERIFY(!Control<QLineEdit>(&dialog, sine_ids::kPhase)->isEnabled());
    // Cycle unit index 2 gives a 1 mS cycle, and delay unit index 1 shows the delay in uS.
    Enter(&dialog,
          {{sine_ids::kCycleUnit, {}, 2}, {sine_ids::kCycle, "1"}, {sine_ids::kDelayUnit, {}, 1}});
    Control<QRadioButton>(&dialog, sine_ids::kPhaseRadio)->click();
    QVERIFY(!Control<QLineEdit>(&dialog, sine_ids::kDelay)->isEnabled());
    QVERIFY(!Control<QComboBox>(&dialog, sine_ids::kDelayUnit)->isEnabled());
    Enter(&dialog, {{sine_ids::kPhase, "90"}});
    // 90 degrees of a 1000 uS cycle is a quarter cycle, written as a delay of -250.
    QCOMPARE(Control<QLineEdit>(&dialog, sine_ids::kDelay)->text(), QStringLiteral("-250"));
    QVERIFY(Control<QLabel>(&dialog, sine_ids::kDelayMark)->isHidden());
    // 360 degrees is marked invalid.
    Enter(&dialog, {{sine_ids::kPhase, "360"}});
    QVERIFY(!Control<QLabel>(&dialog, sine_ids::kPhaseMark)->isHidden());
    Enter(&dialog, {{sine_ids::kPhase, "90"}});
    Control<QRadioButton>(&dialog, sine_ids::kDelayRadio)->click();
    // Back in delay mode, the phase field keeps 90 in three-decimal form.
    QCOMPARE(Control<QLineEdit>(&dialog, sine_ids::kPhase)->text(), QStringLiteral("90.000"));
  }

  // The frame's command opens the dialog at the cursor, is disabled while it is open, and
  // hands the applied edit to the view: the cursor moves to the edit's end.
  void frameCommandRunsTheDialogAtTheCursor() {
    CMainFrame frame;
    frame.show();
    // Answers the new-file dialog: total time 1 in unit index 2, then OK.
    QTimer::singleShot(0, [] {
      QWidget* dialog = QApplication::activeModalWidget();
      dialog->findChild<QComboBox*>(QString::number(wave_time_ids::kTotalTimeUnit))
          ->setCurrentIndex(2);
      dialog->findChild<QLineEdit*>(QString::number(wave_time_ids::kTotalTime))->setText("1");
      dialog->findChild<QPushButton*>(QString::number(dialog_ids::kOk))->click();
    });
    frame.Commands().Run(command_ids::kFileNew);
    QVERIFY(frame.Document().HasWaveform());
    frame.View().MoveCursor(100);
    bool disabledWhileOpen = false;
    QTimer::singleShot(0, [&] {
      frame.UpdateCommands();
      // Read while the DC dialog is modal, after UpdateCommands.
      disabledWhileOpen = !frame.Commands().Action(command_ids::kWaveDc)->isEnabled();
      QWidget* dialog = QApplication::activeModalWidget();
      const auto closer = CloseWhenDone(dialog);
      // Cursor 100 is shown as 0.01 in the edit start unit.
      QCOMPARE(Control<QLineEdit>(dialog, frame_ids::kEditStart)->text(), QStringLiteral("0.01"));
      Enter(dialog,
            {{frame_ids::kPeriodUnit, {}, 1}, {frame_ids::kPeriod, "0.4"}, {dc_ids::kValue, "7"}});
      Click(dialog, frame_ids::kCreate);
      Click(dialog, frame_ids::kReplace);
    });
    frame.Commands().Run(command_ids::kWaveDc);
    QVERIFY(disabledWhileOpen);
    // 0.4 uS covers samples 100 to 103 here, so sample 104 keeps the new document's 0. The cursor
    // then sits at the edit's end, sample 104.
    QCOMPARE(frame.Document().Samples()[103], 7.0);
    QCOMPARE(frame.Document().Samples()[104], 0.0);
    QCOMPARE(frame.View().CursorPos(), 104u);
    QCOMPARE(frame.Document().EditCount(), 1);
    frame.UpdateCommands();
    QVERIFY(frame.Commands().Action(command_ids::kWaveDc)->isEnabled());
    // Marked saved so the frame's teardown finds no unsaved edit.
    frame.Document().MarkSaved();
  }

  // A DC value of -20 V lies on the preview's bottom row, yellow in every column; after a
  // change of the value the trace turns pale.
  void previewClipsBelowTheScale() {
    auto doc = NewDocument();
    DcForm form(Inputs(*doc));
    CDcDlg dialog(form);
    QVERIFY(dialog.Open());
    Enter(&dialog,
          {{frame_ids::kPeriodUnit, {}, 1}, {frame_ids::kPeriod, "50"}, {dc_ids::kValue, "-20"}});
    Click(&dialog, frame_ids::kCreate);
    PreviewWidget* preview = dialog.Preview();
    const QRect plot = preview->PlotRect();
    QImage image = preview->grab().toImage();
    // -20 V is clipped to the bottom row, yellow at the left, centre and right. Five rows above it
    // the plot is still white.
    for (int x : {plot.left(), plot.center().x(), plot.right()}) {
      QCOMPARE(image.pixelColor(x, plot.bottom()), QColor(255, 255, 0));
      QCOMPARE(image.pixelColor(x, plot.bottom() - 5), QColor(Qt::white));
    }
    Enter(&dialog, {{dc_ids::kValue, "-21"}});
    image = preview->grab().toImage();
    // Changing the value turns the trace pale yellow until the next Create.
    QCOMPARE(image.pixelColor(plot.center().x(), plot.bottom()), QColor(255, 255, 200));
  }
};

// Needs a full QApplication because the tests create widgets.
QTEST_MAIN(CreationDialogsTest)
#include "creation_dialogs_test.moc"
