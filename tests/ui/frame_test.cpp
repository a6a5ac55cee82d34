/*
 * Drives a real CMainFrame through Qt Test. Each slot gets a fresh, shown window from init, and
 * cleanup marks the document saved and restores its output range so destroying the window asks
 * nothing. Dialogs and message boxes are answered by helpers that queue a zero-delay timer before
 * the call that opens them, so the answer runs inside the modal's own event loop. Some slots check
 * pure functions (ConfirmSaveText, CommandEnabled with a hand-built CommandState) without the
 * window. Others go through command ids, the information bar and SaveFile/LoadFile, calling
 * UpdateCommands before reading an action's enabled state.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>
#include <functional>

#include "app/AppInfo.h"
#include "dialogkit/DialogControls.h"
#include "model/CTAMDoc.h"
#include "model/dialogs/CWaveTimeDlg.h"
#include "ui/CAboutDlg.h"
#include "ui/CInfoBar.h"
#include "ui/CMainFrame.h"
#include "ui/CTAMView.h"
#include "ui/CommandIds.h"
#include "ui/CommandTable.h"
#include "ui/ConfirmSaveText.h"

using namespace zel;

namespace {

// Runs `act` on the next modal window (dialog or message box) once it is open.
void WhenModal(std::function<void(QWidget*)> act) {
  // The zero-delay timer fires on the next event-loop pass, which is the modal's own once exec has
  // begun. It must therefore be queued before the blocking call. A failing QVERIFY here only
  // returns from the lambda.
  QTimer::singleShot(0, [act] {
    QWidget* modal = QApplication::activeModalWidget();
    QVERIFY(modal);
    act(modal);
  });
}

// Answers the next message box with `button` and keeps its text.
void AnswerMessage(QMessageBox::StandardButton button, QString* text = nullptr) {
  WhenModal([button, text](QWidget* w) {
    // qobject_cast gives null when the modal is a dialog rather than a message box.
    auto* box = qobject_cast<QMessageBox*>(w);
    QVERIFY(box);
    if (text) *text = box->text();
    // The click ends the box's exec, so the call that opened it returns with this answer.
    box->button(button)->click();
  });
}

// Confirms the total time dialog after typing a total time in the given unit.
void ConfirmTotalTime(const QString& text, int unit) {
  WhenModal([text, unit](QWidget* w) {
    // Controls are found by object names equal to their ids in decimal. NewWaveform passes unit
    // index 2 with "1" for its 1 mS total time.
    w->findChild<QComboBox*>(QString::number(wave_time_ids::kTotalTimeUnit))->setCurrentIndex(unit);
    w->findChild<QLineEdit*>(QString::number(wave_time_ids::kTotalTime))->setText(text);
    w->findChild<QPushButton*>(QString::number(dialog_ids::kOk))->click();
  });
}

}  // namespace

class FrameTest : public QObject {
  Q_OBJECT

 private:
  // The temporary folder lives as long as the FrameTest object, so files written in one slot still
  // exist in later ones. frame_ is replaced for every slot.
  QTemporaryDir dir_;
  std::unique_ptr<CMainFrame> frame_;

  // A 1 mS waveform of 10000 samples at 100 nS, made through New.
  void NewWaveform() {
    // The answer is queued first because Run blocks in the total-time dialog.
    ConfirmTotalTime("1", 2);
    frame_->Commands().Run(command_ids::kFileNew);
    QVERIFY(frame_->Document().HasWaveform());
  }
  // Reads the action as the last UpdateCommands pass left it, not a fresh evaluation of the rules.
  bool Enabled(int id) { return frame_->Commands().Action(id)->isEnabled(); }

 private slots:
  void init() {
    frame_ = std::make_unique<CMainFrame>();
    frame_->resize(1100, 800);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
  }
  void cleanup() {
    // Nothing is left to ask about when the test frame goes away.
    frame_->Document().MarkSaved();
    // A range change is asked about separately from sample edits (see confirmSaveTexts), so it is
    // reset as well as the saved mark.
    frame_->Document().SetOutputRange(frame_->Document().SavedOutputSettings().outputRange);
    frame_.reset();
  }

  // Each changed part adds its own paragraph, in the order contents, range, output, and then the
  // question. Only a known path adds the "ファイル " prefix, and with nothing changed the text is
  // empty.
  void confirmSaveTexts_data() {
    QTest::addColumn<bool>("hasPath");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("range");
    QTest::addColumn<bool>("output");
    QTest::addColumn<QString>("text");
    const QString ask = "変更を保存しますか？";
    QTest::newRow("nothing") << true << false << false << false << QString();
    QTest::newRow("new, samples") << false << true << false << false
                                  << "無題 の内容は変更されています。\n\n" + ask;
    QTest::newRow("file, samples")
        << true << true << false << false << "ファイル 無題 の内容は変更されています。\n\n" + ask;
    QTest::newRow("range only") << true << false << true << false
                                << "レンジ設定が変更されています。\n\n" + ask;
    QTest::newRow("output only") << false << false << false << true
                                 << "出力設定が変更されています。\n\n" + ask;
    QTest::newRow("all three") << true << true << true << true
                               << "ファイル 無題 の内容は変更されています。\n\n"
                                  "レンジ設定が変更されています。\n\n"
                                  "出力設定が変更されています。\n\n" +
                                      ask;
  }
  void confirmSaveTexts() {
    QFETCH(bool, hasPath);
    QFETCH(bool, modified);
    QFETCH(bool, range);
    QFETCH(bool, output);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(ConfirmSaveText("無題", hasPath, modified, range, output)),
             text);
  }

  // The rules of the command table, state by state.
  void enableRules_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QList<int>>("enabled");
    QTest::addColumn<QList<int>>("disabled");
    // With no waveform only New, Open, About and Exit remain.
    QTest::newRow("no waveform")
        << "none"
        << QList<int>{command_ids::kFileNew, command_ids::kFileOpen, command_ids::kAppAbout,
                      command_ids::kAppExit}
        << QList<int>{command_ids::kFileSave,       command_ids::kFileSaveAs,
                      command_ids::kEditUndo,       command_ids::kEditChangeTotalTime,
                      command_ids::kEditLock,       command_ids::kWaveSine,
                      command_ids::kWaveExternal,   command_ids::kZoomWhole,
                      command_ids::kCursorToStart,  command_ids::kCursorToPosition,
                      command_ids::kOutput,         info_bar_ids::kCursorBack,
                      info_bar_ids::kCursorForward, info_bar_ids::kRange};
    // The cursor starts at 0 and nothing has changed. Forward steps work, but back steps, Save,
    // Undo and the output command do not.
    QTest::newRow("unchanged waveform")
        << "waveform" << QList<int>{command_ids::kFileSaveAs,     command_ids::kEditChangeTotalTime,
                                    command_ids::kEditLock,       command_ids::kWaveSine,
                                    command_ids::kWaveExternal,   command_ids::kCursorToPosition,
                                    info_bar_ids::kCursorForward, info_bar_ids::kCursorHalfForward,
                                    info_bar_ids::kRange}
        << QList<int>{command_ids::kFileSave,           command_ids::kEditUndo,
                      command_ids::kZoomWhole,          command_ids::kCursorToStart,
                      info_bar_ids::kCursorBack,        info_bar_ids::kCursorHalfBack,
                      command_ids::kTimeMarkDelete,     command_ids::kCursorStepBack,
                      command_ids::kCursorToLatestEdit, command_ids::kOutput};
    // A range change alone makes Save available, while Undo stays off because nothing was edited.
    QTest::newRow("range changed")
        << "range" << QList<int>{command_ids::kFileSave} << QList<int>{command_ids::kEditUndo};
    // Under the lock, Save and view navigation remain, but every editing command and the range
    // list are off.
    QTest::newRow("edit locked") << "locked"
                                 << QList<int>{command_ids::kFileSave,
                                               command_ids::kFileSaveAs,
                                               command_ids::kEditLock,
                                               command_ids::kZoomWhole,
                                               command_ids::kZoomIn,
                                               command_ids::kCursorToPosition,
                                               command_ids::kTimeMarkPlace,
                                               info_bar_ids::kCursorBack,
                                               info_bar_ids::kCursorForward,
                                               info_bar_ids::kCursorHalfBack,
                                               info_bar_ids::kCursorHalfForward}
                                 << QList<int>{
                                        command_ids::kEditUndo,   command_ids::kEditChangeTotalTime,
                                        command_ids::kWaveSine,   command_ids::kWaveRectangle,
                                        command_ids::kWaveModify, command_ids::kWaveExternal,
                                        info_bar_ids::kRange};
    QTest::newRow("time mark shown")
        << "mark"
        << QList<int>{command_ids::kTimeMarkDelete, command_ids::kTimeMarkToCursor,
                      command_ids::kCursorToTimeMark, command_ids::kTimeMarkToStart}
        << QList<int>{command_ids::kTimeMarkPlace, command_ids::kTimeMarkPlaceAtStart,
                      command_ids::kTimeMarkPlaceAt};
    // The output command follows only outputCommandEnabled, so this row has nothing to show
    // disabled.
    QTest::newRow("output bound") << "output" << QList<int>{command_ids::kOutput} << QList<int>{};
  }
  void enableRules() {
    QFETCH(QString, state);
    QFETCH(QList<int>, enabled);
    QFETCH(QList<int>, disabled);
    // A default CommandState stands for "no waveform"; every other row sets a 1000-sample
    // waveform.
    CommandState s;
    if (state != "none") {
      s.hasWaveform = true;
      s.sampleCount = 1000;
    }
    // "locked" also sets rangeChanged and undoAvailable. Save then shows as enabled, while Undo
    // stays off because the lock hides it.
    s.rangeChanged = state == "range" || state == "locked";
    s.editAllowed = state != "locked";
    s.undoAvailable = state == "locked";
    s.outputCommandEnabled = state == "output";
    if (state == "locked") {
      // Cursor 500 of 1000 at zoom level 2 of 4 leaves room for both cursor directions and for
      // zooming in and out.
      s.view.cursorPos = 500;
      s.view.zoomAvailable = 1;
      s.view.zoomLevelCount = 4;
      s.view.zoomLevel = 2;
    }
    if (state == "mark") {
      // A visible mark at 10 enables the mark moves and disables placing another one.
      s.view.timeMarkSet = 1;
      s.view.timeMarkPos = 10;
      s.timeMarkVisible = true;
    }
    // The third argument false means no handler is running; busyFlags passes true.
    for (int id : enabled)
      QVERIFY2(CommandEnabled(*FindCommand(id), s, false), qPrintable(QString::number(id)));
    for (int id : disabled)
      QVERIFY2(!CommandEnabled(*FindCommand(id), s, false), qPrintable(QString::number(id)));
  }

  // A running handler disables its own command, except output, About and exit.
  void busyFlags() {
    CommandState s;
    // With a handler running, New is off but About and Exit stay on.
    QVERIFY(!CommandEnabled(*FindCommand(command_ids::kFileNew), s, true));
    QVERIFY(CommandEnabled(*FindCommand(command_ids::kAppAbout), s, true));
    QVERIFY(CommandEnabled(*FindCommand(command_ids::kAppExit), s, true));
    bool enabledWhileRunning = true;
    // Queued before Run(kFileNew) opens its dialog, so this update pass happens while New's
    // handler is still running. Closing the dialog without confirming lets Run return.
    WhenModal([&](QWidget* w) {
      frame_->UpdateCommands();
      enabledWhileRunning = Enabled(command_ids::kAppAbout);
      QVERIFY(!Enabled(command_ids::kFileNew));
      w->close();
    });
    frame_->Commands().Run(command_ids::kFileNew);
    // Checked after Run returns, because a failing QVERIFY inside the lambda cannot stop this
    // slot.
    QVERIFY(enabledWhileRunning);
    frame_->UpdateCommands();
    // Once the handler has returned, the next pass enables New again.
    QVERIFY(Enabled(command_ids::kFileNew));
  }

  void menusAndToolBar() {
    QStringList titles;
    for (QAction* menu : frame_->menuBar()->actions()) titles << menu->text();
    QCOMPARE(titles, QStringList({"ファイル(&F)", "編集(&E)", "波形(&W)", "表示(&V)", "出力(&O)",
                                  "ヘルプ(&H)"}));
    QStringList order;
    for (QAction* a : frame_->ToolBar()->actions())
      order << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    // Tool-bar actions are named by their command ids in decimal, and "|" stands for a separator,
    // so this fixes both the buttons and their grouping.
    QCOMPARE(order.join(' '),
             QStringLiteral("57600 57601 32800 | 57643 | 32773 32782 32783 32784 "
                            "32785 32786 32870 32787 32793 | 32776 32829 32805 32774 "
                            "32775 | 32771 | 57664"));
    // Every button that is not a separator must carry an icon.
    for (QAction* a : frame_->ToolBar()->actions())
      QVERIFY2(a->isSeparator() || !a->icon().isNull(), qPrintable(a->objectName()));
    QAction* undo = frame_->Commands().Action(command_ids::kEditUndo);
    QCOMPARE(undo->shortcuts(),
             QList<QKeySequence>({QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}));
    QCOMPARE(undo->statusTip(), QStringLiteral("直前に行った動作を元に戻す"));
    QCOMPARE(undo->toolTip(), QStringLiteral("元に戻す"));
    QCOMPARE(frame_->statusBar()->currentMessage(), QStringLiteral("ﾚﾃﾞｨ"));
    QVERIFY(frame_->minimumSize() == QSize(710, 500));
  }

  void newWaveformAndEditLock() {
    NewWaveform();
    // 1 mS at 100 nS per sample gives 1e-3 / 1e-7 = 10000 samples.
    QCOMPARE(frame_->Document().SampleCount(), 10000u);
    QCOMPARE(frame_->windowTitle(), QStringLiteral("ZEL - 無題"));
    QCOMPARE(frame_->InfoBar().FieldText(info_bar_ids::kTotalTime), QStringLiteral("1.0000 mS"));
    QCOMPARE(frame_->InfoBar().RangeIndex(), 0);
    QVERIFY(frame_->InfoBar().RangeList()->isEnabled());
    QVERIFY(Enabled(command_ids::kWaveSine));
    frame_->Commands().Action(command_ids::kEditLock)->trigger();
    // Triggering only toggles the lock; the pass applies it to the actions and the range list.
    frame_->UpdateCommands();
    QVERIFY(frame_->Commands().Action(command_ids::kEditLock)->isChecked());
    QVERIFY(!Enabled(command_ids::kWaveSine));
    QVERIFY(!frame_->InfoBar().RangeList()->isEnabled());
    // Navigation stays available while editing is locked.
    QVERIFY(frame_->InfoBar().CursorButton(info_bar_ids::kCursorForward)->isEnabled());
  }

  // A step button is greyed after a click until the next update pass.
  void cursorButtons() {
    NewWaveform();
    QPushButton* forward = frame_->InfoBar().CursorButton(info_bar_ids::kCursorForward);
    QVERIFY(forward->isEnabled());
    forward->click();
    QCOMPARE(frame_->View().CursorPos(), 1u);
    // The clicked button is greyed at once and only the next UpdateCommands pass enables it again.
    QVERIFY(!forward->isEnabled());
    frame_->UpdateCommands();
    QVERIFY(forward->isEnabled());
    frame_->InfoBar().CursorButton(info_bar_ids::kCursorHalfForward)->click();
    QCOMPARE(frame_->View().CursorPos(), 1u + frame_->View().WindowLength() / 2);
    frame_->InfoBar().CursorButton(info_bar_ids::kCursorHalfBack)->click();
    // Half back from 1 + W/2 returns to 1, and one step back reaches 0.
    frame_->InfoBar().CursorButton(info_bar_ids::kCursorBack)->click();
    QCOMPARE(frame_->View().CursorPos(), 0u);
    frame_->UpdateCommands();
    // At position 0 the back step is disabled.
    QVERIFY(!frame_->InfoBar().CursorButton(info_bar_ids::kCursorBack)->isEnabled());
  }

  // A range chosen in the information bar makes Save available and is asked about.
  void rangeChangeAndClosePrompt() {
    NewWaveform();
    frame_->InfoBar().RangeList()->setCurrentIndex(1);
    // The signal is emitted by hand after setting the index, as the bar's own choice would be.
    emit frame_->InfoBar().rangeChosen();
    QCOMPARE(int(frame_->Document().OutputRange()), 1);
    frame_->UpdateCommands();
    QVERIFY(Enabled(command_ids::kFileSave));
    QString asked;
    // close() runs the message box modally, so the answer is queued first. Cancel makes close()
    // return false and keeps the window.
    AnswerMessage(QMessageBox::Cancel, &asked);
    QVERIFY(!frame_->close());
    QCOMPARE(asked, QStringLiteral("レンジ設定が変更されています。\n\n変更を保存しますか？"));
    QVERIFY(frame_->isVisible());
    // No discards the change and lets the window close.
    AnswerMessage(QMessageBox::No);
    QVERIFY(frame_->close());
  }

  // Save and open give back the samples, the view state, the flags and the settings.
  void saveAndOpenRoundTrip() {
    NewWaveform();
    CTAMDoc& doc = frame_->Document();
    // The samples repeat every 100 values from -3.0 up in steps of 0.1. Index 1234 gives 34 × 0.1
    // - 3.0 = 0.4.
    for (uint32_t i = 0; i < doc.SampleCount(); ++i) doc.Samples()[i] = (i % 100) * 0.1 - 3.0;
    OutputSettings output = doc.OutputSettings();
    output.repeatCount = 17;
    output.startControl = 1;
    doc.SetOutputSettings(output);
    frame_->SelectRange(1);
    frame_->View().MoveCursor(1234);
    frame_->Commands().Run(command_ids::kEditLock);
    // The view state is taken after the range, the cursor move and the lock, so the comparison
    // after loading covers all three.
    const ViewState view = frame_->View().SaveViewState();
    const QString path = dir_.filePath("wave.zel");
    QVERIFY(frame_->SaveFile(path));
    QCOMPARE(frame_->windowTitle(), QStringLiteral("ZEL - wave.zel"));
    // Saving clears both the range-changed and the output-changed flags.
    QVERIFY(!doc.RangeChanged() && !doc.OutputSettingsChanged());

    frame_->Commands().Run(
        command_ids::kEditLock);  // editing allowed again before the file is opened
    // A new untitled waveform replaces the saved one before it is loaded back.
    NewWaveform();
    QCOMPARE(frame_->windowTitle(), QStringLiteral("ZEL - 無題"));
    QVERIFY(frame_->Session().Tag().empty());
    QVERIFY(frame_->LoadFile(path));
    QCOMPARE(frame_->FilePath(), path);
    QCOMPARE(frame_->windowTitle(), QStringLiteral("ZEL - wave.zel"));
    QCOMPARE(doc.SampleCount(), 10000u);
    QCOMPARE(doc.Samples()[1234], (1234 % 100) * 0.1 - 3.0);
    QCOMPARE(doc.OutputSettings().repeatCount, uint16_t{17});
    QCOMPARE(int(doc.OutputRange()), 1);
    QCOMPARE(frame_->InfoBar().RangeIndex(), 1);
    QCOMPARE(frame_->View().CursorPos(), 1234u);
    QVERIFY(frame_->View().SaveViewState() == view);
    // The lock comes back from the file: editing is not allowed.
    QCOMPARE(int(frame_->Flags().editAllowed), 0);
    frame_->UpdateCommands();
    QVERIFY(!Enabled(command_ids::kWaveSine));
    // Right after loading nothing differs from the file, so Save stays off.
    QVERIFY(!Enabled(command_ids::kFileSave));
  }

  // A file of another layout kind brings only its timing, samples and output settings.
  void otherLayoutKindLoadsTheBasicState() {
    NewWaveform();
    frame_->View().MoveCursor(777);
    frame_->Commands().Run(command_ids::kEditLock);
    const QString path = dir_.filePath("other.zel");
    QVERIFY(frame_->SaveFile(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(1020));
    // Writing 1 at offset 1020 makes the file read as another layout kind. The lock and cursor
    // saved with it are then dropped, leaving editing allowed and the cursor at 0.
    file.write(QByteArray("\x01", 1));
    file.close();
    QVERIFY(frame_->LoadFile(path));
    QCOMPARE(int(frame_->Flags().editAllowed), 1);
    QCOMPARE(frame_->View().CursorPos(), 0u);
    QCOMPARE(frame_->Document().SampleCount(), 10000u);
  }

  // "Yes" saves to the file path and lets the window close.
  void closePromptSavesOnYes() {
    NewWaveform();
    const QString path = dir_.filePath("yes.zel");
    QVERIFY(frame_->SaveFile(path));
    frame_->SelectRange(1);
    // The range change is unsaved, so close() asks. Yes writes it to yes.zel, and reloading shows
    // range 1.
    AnswerMessage(QMessageBox::Yes);
    QVERIFY(frame_->close());
    QVERIFY(!frame_->Document().RangeChanged());
    QVERIFY(frame_->LoadFile(path));
    QCOMPARE(int(frame_->Document().OutputRange()), 1);
  }

  // A file that fails to load is reported and changes nothing.
  void failedLoadLeavesTheDocument() {
    NewWaveform();
    const QString path = dir_.filePath("broken.zel");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 2000 bytes of 'x' are not a waveform file. The error box is answered with OK, and the old
    // 10000-sample untitled waveform stays.
    file.write(QByteArray(2000, 'x'));
    file.close();
    QString message;
    AnswerMessage(QMessageBox::Ok, &message);
    QVERIFY(!frame_->LoadFile(path));
    QCOMPARE(message, QStringLiteral("ファイルフォーマットエラーです。"));
    QCOMPARE(frame_->Document().SampleCount(), 10000u);
    QCOMPARE(frame_->windowTitle(), QStringLiteral("ZEL - 無題"));
  }

  // Only names ending in "zel" in any letter case are opened; of a drop only the first file.
  void openByNameAndDrop() {
    NewWaveform();
    const QString saved = dir_.filePath("a.zel");
    QVERIFY(frame_->SaveFile(saved));
    const QString upper = dir_.filePath("B.ZEL");
    const QString other = dir_.filePath("c.dat");
    QVERIFY(QFile::copy(saved, upper));
    QVERIFY(QFile::copy(saved, other));
    // c.dat is ignored, so the path stays a.zel. B.ZEL is opened because the name check ignores
    // letter case.
    frame_->OpenIfWaveformFile(other);
    QCOMPARE(frame_->FilePath(), saved);
    frame_->OpenIfWaveformFile(upper);
    QCOMPARE(frame_->FilePath(), upper);

    // Only the first dropped file is considered. c.dat first opens nothing; a.zel first opens it.
    frame_->OpenDroppedFiles({other, saved});
    QCOMPARE(frame_->FilePath(), upper);
    frame_->OpenDroppedFiles({saved, other});
    QCOMPARE(frame_->FilePath(), saved);
  }

  // Undoing a total-time change resets the view to the old timing.
  void undoOfTotalTimeChange() {
    NewWaveform();
    CTAMDoc& doc = frame_->Document();
    // 20000 samples at 100 nS make 2 mS. ResetView makes the information bar show the new timing.
    QVERIFY(doc.ChangeTotalTime(100, 20000));
    frame_->View().ResetView();
    QCOMPARE(frame_->InfoBar().FieldText(info_bar_ids::kTotalTime), QStringLiteral("2.0000 mS"));
    frame_->UpdateCommands();
    QVERIFY(Enabled(command_ids::kEditUndo));
    frame_->Commands().Action(command_ids::kEditUndo)->trigger();
    QCOMPARE(doc.SampleCount(), 10000u);
    QCOMPARE(frame_->InfoBar().FieldText(info_bar_ids::kTotalTime), QStringLiteral("1.0000 mS"));
    frame_->UpdateCommands();
    // After undoing this one change no further undo is offered.
    QVERIFY(!Enabled(command_ids::kEditUndo));
  }

  void printsToPdf() {
    NewWaveform();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = dir_.filePath("view.pdf");
    printer.setOutputFileName(path);
    frame_->PrintView(printer);
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The output must start with the PDF signature and hold more than 2000 bytes.
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(pdf.size() > 2000);
  }

  void aboutBox() {
    // The dialog is built on its own, without the frame.
    CAboutDlg about;
    QCOMPARE(about.windowTitle(), QStringLiteral("ZELのﾊﾞｰｼﾞｮﾝ情報"));
    QCOMPARE(about.findChild<QLabel*>("version")->text(), QStringLiteral("ZEL Version 1.0"));
    QCOMPARE(about.findChild<QLabel*>("purpose")->text(),
             QStringLiteral("QDM-359 波形データ編集・書き込みプログラム"));
    // Each non-empty label's text must fit within the label's width.
    for (QLabel* label : about.findChildren<QLabel*>())
      QVERIFY(label->text().isEmpty() ||
              label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
  }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because FrameTest is declared with Q_OBJECT in this .cpp.
QTEST_MAIN(FrameTest)
#include "frame_test.moc"
