/*
 * Drives the main window through its command table, information bar, menus, tool bars, message
 * boxes and file dialogs, and checks the enable rules and the save prompt texts as plain
 * functions. Every modal window is answered by a callback queued with WhenModal before the call
 * that opens it, so the callback runs inside that window's own event loop. Each test slot gets a
 * fresh frame from init, and cleanup clears the saved and output-range flags so that destroying
 * the frame finds nothing unsaved. Most tests begin with NewWaveform, which goes through the New
 * command and its total time dialog. File tests write into the temporary folder and read the
 * results back through the frame or the file reader.
 */
#include <sys/stat.h>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTranslator>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/AppInfo.h"
#include "base/RollbackJournal.h"
#include "file/WaveformFile.h"
#include "gui/app/JapaneseQtTexts.h"
#include "gui/dialogs/about/CAboutDlg.h"
#include "gui/dialogs/time/CWaveTimeDlg.h"
#include "gui/frame/CInfoBar.h"
#include "gui/frame/CMainFrame.h"
#include "gui/frame/CommandIds.h"
#include "gui/frame/CommandTable.h"
#include "gui/frame/ConfirmSaveText.h"
#include "gui/frame/RecentFilesMenu.h"
#include "gui/kit/DialogControls.h"
#include "gui/view/CTAMView.h"
#include "model/CTAMDoc.h"
#include "model/DocumentEdit.h"

using namespace zel;

namespace {

// Runs `act` on the next modal window (dialog or message box) once it is open.
void WhenModal(std::function<void(QWidget*)> act) {
  // A zero-delay timer fires on the next event loop pass. The caller then opens a modal window,
  // which runs its own loop, so the callback runs while that window is up. Queuing it after the
  // blocking call would run it only once the window had closed.
  QTimer::singleShot(0, [act] {
    QWidget* modal = QApplication::activeModalWidget();
    // If nothing modal is open, the check fails inside the lambda and act is never called.
    QVERIFY(modal);
    act(modal);
  });
}

// Answers the next message box with `button` and keeps its text.
void AnswerMessage(QMessageBox::StandardButton button, QString* text = nullptr) {
  WhenModal([button, text](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    QVERIFY(box);
    // The text is kept only when the caller asked for it; the button is pressed either way.
    if (text) *text = box->text();
    box->button(button)->click();
  });
}

// Confirms the total time dialog after typing a total time in the given unit.
void ConfirmTotalTime(const QString& text, int unit) {
  WhenModal([text, unit](QWidget* w) {
    // The dialog's controls are found by object names that are their numeric ids written as
    // decimal text.
    w->findChild<QComboBox*>(QString::number(wave_time_ids::kTotalTimeUnit))->setCurrentIndex(unit);
    w->findChild<QLineEdit*>(QString::number(wave_time_ids::kTotalTime))->setText(text);
    w->findChild<QPushButton*>(QString::number(dialog_ids::kOk))->click();
  });
}

}  // namespace

class FrameTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::unique_ptr<CMainFrame> frame_;

  // A 1 mS waveform of 10000 samples at 100 nS, made through New.
  void NewWaveform() {
    // Unit index 2 with the text "1" yields the 1 mS total time named above. It must be queued
    // before Run, because New blocks in the dialog.
    ConfirmTotalTime("1", 2);
    frame_->Commands().Run(command_ids::kFileNew);
    QVERIFY(frame_->Document().HasWaveform());
  }
  // This reads the QAction's enabled state as it stands. The state changes only when
  // UpdateCommands runs or when a control greys itself, as cursorButtons shows.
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
    // Putting the output range back to its saved value, together with MarkSaved, leaves neither
    // changed samples nor a changed range for the frame to ask about.
    frame_->Document().SetOutputRange(frame_->Document().SavedOutputSettings().outputRange);
    frame_.reset();
  }

  // A row per mix of changes. The expected text is one paragraph per change, then the question,
  // separated by blank lines. A file name gets the "ファイル " prefix only when hasPath is set. The
  // "nothing" row expects an empty text.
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
    // 無題 stands for the name in every row, so only the four flags decide the paragraphs.
    QCOMPARE(QString::fromStdString(ConfirmSaveText("無題", hasPath, modified, range, output)),
             text);
  }

  // The rules of the command table, state by state.
  void enableRules_data() {
    // The state text is turned into a CommandState by enableRules. Each list checks only some ids;
    // information bar ids go through the same table as the menu commands.
    QTest::addColumn<QString>("state");
    QTest::addColumn<QList<int>>("enabled");
    QTest::addColumn<QList<int>>("disabled");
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
    // A waveform with the cursor at 0 and no edits: the forward steps are on, while Save, Undo,
    // the start and back steps are off.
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
    // A changed range alone enables Save, while Undo stays off because undoAvailable is false.
    QTest::newRow("range changed")
        << "range" << QList<int>{command_ids::kFileSave} << QList<int>{command_ids::kEditUndo};
    // Undo is available here, but editAllowed is false, so Undo and every wave and range command
    // are off. Save stays on from rangeChanged. Zoom level 2 of 4 with the cursor at 500 of 1000
    // leaves zooming and stepping open both ways.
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
    // With a mark set at 10 and shown, the commands that use the mark are on and those that place
    // a new one are off.
    QTest::newRow("time mark shown")
        << "mark"
        << QList<int>{command_ids::kTimeMarkDelete, command_ids::kTimeMarkToCursor,
                      command_ids::kCursorToTimeMark, command_ids::kTimeMarkToStart}
        << QList<int>{command_ids::kTimeMarkPlace, command_ids::kTimeMarkPlaceAtStart,
                      command_ids::kTimeMarkPlaceAt};
    // The disabled list is empty: this row checks only that the output command follows
    // outputCommandEnabled.
    QTest::newRow("output bound") << "output" << QList<int>{command_ids::kOutput} << QList<int>{};
  }
  void enableRules() {
    QFETCH(QString, state);
    QFETCH(QList<int>, enabled);
    QFETCH(QList<int>, disabled);
    // A default CommandState means no waveform. Every row other than "none" adds a waveform of
    // 1000 samples.
    CommandState s;
    if (state != "none") {
      s.hasWaveform = true;
      s.sampleCount = 1000;
    }
    s.rangeChanged = state == "range" || state == "locked";
    // editAllowed is true in every row except "locked", the "none" row included.
    s.editAllowed = state != "locked";
    s.undoAvailable = state == "locked";
    s.outputCommandEnabled = state == "output";
    if (state == "locked") {
      s.view.cursorPos = 500;
      s.view.zoomAvailable = 1;
      s.view.zoomLevelCount = 4;
      s.view.zoomLevel = 2;
    }
    if (state == "mark") {
      s.view.timeMarkSet = 1;
      s.view.timeMarkPos = 10;
      s.timeMarkVisible = true;
    }
    // The third argument false means no handler is running. A failing check names the command id.
    for (int id : enabled)
      QVERIFY2(CommandEnabled(*FindCommand(id), s, false), qPrintable(QString::number(id)));
    for (int id : disabled)
      QVERIFY2(!CommandEnabled(*FindCommand(id), s, false), qPrintable(QString::number(id)));
  }

  // A running handler disables its own command, except output, About and exit.
  void busyFlags() {
    // A default state with the busy flag set: New turns off, while About and Exit stay on, as the
    // comment above says.
    CommandState s;
    QVERIFY(!CommandEnabled(*FindCommand(command_ids::kFileNew), s, true));
    QVERIFY(CommandEnabled(*FindCommand(command_ids::kAppAbout), s, true));
    QVERIFY(CommandEnabled(*FindCommand(command_ids::kAppExit), s, true));
    bool enabledWhileRunning = true;
    // This runs while New's handler waits in the total time dialog, so UpdateCommands sees New as
    // busy. close() then ends the dialog without a waveform.
    WhenModal([&](QWidget* w) {
      frame_->UpdateCommands();
      enabledWhileRunning = Enabled(command_ids::kAppAbout);
      QVERIFY(!Enabled(command_ids::kFileNew));
      w->close();
    });
    frame_->Commands().Run(command_ids::kFileNew);
    // The value was taken inside the modal, so it can only be checked after Run returns.
    QVERIFY(enabledWhileRunning);
    // Once the handler has returned, the next update pass enables New again.
    frame_->UpdateCommands();
    QVERIFY(Enabled(command_ids::kFileNew));
  }

  void menusAndToolBar() {
    QStringList titles;
    // The menu titles keep their & accelerator marks, so they are compared as the raw action
    // texts.
    for (QAction* menu : frame_->menuBar()->actions()) titles << menu->text();
    QCOMPARE(titles, QStringList({"ファイル(&F)", "編集(&E)", "波形(&W)", "表示(&V)", "出力(&O)",
                                  "ヘルプ(&H)"}));
    QStringList order;
    for (QAction* a : frame_->ToolBar()->actions())
      order << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    // Tool bar buttons are named by their command ids as decimal text, and a "|" stands for each
    // separator.
    QCOMPARE(order.join(' '),
             QStringLiteral("57600 57601 32800 | 57643 | 32773 32782 32783 32784 "
                            "32785 32786 32870 32787 32793 | 32776 32829 32805 32774 "
                            "32775 | 32771 | 57664"));
    // A failure names the button's object name, which is its command id.
    for (QAction* a : frame_->ToolBar()->actions())
      QVERIFY2(a->isSeparator() || !a->icon().isNull(), qPrintable(a->objectName()));
    QAction* undo = frame_->Commands().Action(command_ids::kEditUndo);
    QCOMPARE(undo->shortcuts(),
             QList<QKeySequence>({QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}));
    QCOMPARE(undo->statusTip(), QStringLiteral("直前に行った動作を元に戻す"));
    QCOMPARE(undo->toolTip(), QStringLiteral("元に戻す"));
    QCOMPARE(frame_->statusBar()->currentMessage(), QStringLiteral("ﾚﾃﾞｨ"));
    // The frame's minimum size is fixed at 710 by 500.
    QVERIFY(frame_->minimumSize() == QSize(710, 500));
  }

  // The tool bars' own style draws their background part by part; every pixel of both bars,
  // buttons and the information bar included, is the application style's, painted whole
  // and painted where children leave holes, docked across the top and down the side.
  void toolBarsDrawAsTheApplicationStyle() {
    const QList<QToolBar*> bars = frame_->findChildren<QToolBar*>();
    // Exactly two tool bars are expected. The loop below docks each one in both areas.
    QCOMPARE(bars.size(), 2);
    for (Qt::ToolBarArea area : {Qt::TopToolBarArea, Qt::LeftToolBarArea}) {
      for (QToolBar* bar : bars) {
        frame_->addToolBar(area, bar);
        QStyle* own = bar->style();
        // If the bar already used the application style, the two grabs below would match without
        // proving anything.
        QVERIFY(own != QApplication::style());
        const QImage parts = frame_->grab().toImage();
        // setStyle(nullptr) puts the bar back on the application style. The frame is grabbed once
        // with each style, and the own style is restored before the next bar.
        bar->setStyle(nullptr);
        const QImage plain = frame_->grab().toImage();
        bar->setStyle(own);
        QVERIFY2(parts == plain, qPrintable(bar->windowTitle()));
      }
    }
  }

  void newWaveformAndEditLock() {
    NewWaveform();
    QCOMPARE(frame_->Document().SampleCount(), 10000u);
    QCOMPARE(frame_->windowTitle(), QStringLiteral("ZEL - 無題"));
    QCOMPARE(frame_->InfoBar().FieldText(info_bar_ids::kTotalTime), QStringLiteral("1.0000 mS"));
    QCOMPARE(frame_->InfoBar().RangeIndex(), 0);
    QVERIFY(frame_->InfoBar().RangeList()->isEnabled());
    QVERIFY(Enabled(command_ids::kWaveSine));
    // Triggering the action toggles the lock. The checked state and the greyed commands appear
    // only after UpdateCommands.
    frame_->Commands().Action(command_ids::kEditLock)->trigger();
    frame_->UpdateCommands();
    QVERIFY(frame_->Commands().Action(command_ids::kEditLock)->isChecked());
    QVERIFY(!Enabled(command_ids::kWaveSine));
    QVERIFY(!frame_->InfoBar().RangeList()->isEnabled());
    // Cursor stepping is not an edit, so it stays on under the lock.
    QVERIFY(frame_->InfoBar().CursorButton(info_bar_ids::kCursorForward)->isEnabled());
  }

  // A step button is greyed after a click until the next update pass.
  void cursorButtons() {
    NewWaveform();
    QPushButton* forward = frame_->InfoBar().CursorButton(info_bar_ids::kCursorForward);
    QVERIFY(forward->isEnabled());
    // The click moves the cursor from 0 to 1 and greys the button at once.
    forward->click();
    QCOMPARE(frame_->View().CursorPos(), 1u);
    QVERIFY(!forward->isEnabled());
    frame_->UpdateCommands();
    QVERIFY(forward->isEnabled());
    frame_->InfoBar().CursorButton(info_bar_ids::kCursorHalfForward)->click();
    // A half step moves by half the shown window length. From 1, that gives 1 + WindowLength / 2.
    QCOMPARE(frame_->View().CursorPos(), 1u + frame_->View().WindowLength() / 2);
    frame_->InfoBar().CursorButton(info_bar_ids::kCursorHalfBack)->click();
    // The half step back and then the single step back return the cursor to 0. After the next
    // update, the back button is off at the start.
    frame_->InfoBar().CursorButton(info_bar_ids::kCursorBack)->click();
    QCOMPARE(frame_->View().CursorPos(), 0u);
    frame_->UpdateCommands();
    QVERIFY(!frame_->InfoBar().CursorButton(info_bar_ids::kCursorBack)->isEnabled());
  }

  // A range chosen in the information bar makes Save available and is asked about.
  void rangeChangeAndClosePrompt() {
    NewWaveform();
    frame_->InfoBar().RangeList()->setCurrentIndex(1);
    // setCurrentIndex alone does not apply the range. Emitting rangeChosen stands in for the
    // user's choice, which is what stores range 1 in the document.
    emit frame_->InfoBar().rangeChosen();
    QCOMPARE(int(frame_->Document().OutputRange()), 1);
    frame_->UpdateCommands();
    QVERIFY(Enabled(command_ids::kFileSave));
    QString asked;
    // Cancel keeps the window, so close returns false. The No queued next closes it without
    // saving.
    AnswerMessage(QMessageBox::Cancel, &asked);
    QVERIFY(!frame_->close());
    QCOMPARE(asked, QStringLiteral("レンジ設定が変更されています。\n\n変更を保存しますか？"));
    QVERIFY(frame_->isVisible());
    AnswerMessage(QMessageBox::No);
    QVERIFY(frame_->close());
  }

  // Qt's own texts are Japanese whatever the locale: the save prompt's standard buttons.
  void savePromptButtonsInJapanese() {
    // The Japanese translators are installed on qApp and removed after the prompt, so later slots
    // in the run see Qt's usual texts.
    QVERIFY(InstallJapaneseQtTexts(*qApp));
    NewWaveform();
    frame_->InfoBar().RangeList()->setCurrentIndex(1);
    emit frame_->InfoBar().rangeChosen();
    QStringList buttons;
    WhenModal([&buttons](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      QVERIFY(box);
      for (auto which : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
        buttons << box->button(which)->text();
      box->button(QMessageBox::Cancel)->click();
    });
    // The queued callback reads the three button texts and then presses Cancel, so the window
    // stays open.
    QVERIFY(!frame_->close());
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
    QCOMPARE(buttons, (QStringList{"はい(&Y)", "いいえ(&N)", "キャンセル"}));
  }

  // Save and open give back the samples, the view state, the flags and the settings.
  void saveAndOpenRoundTrip() {
    NewWaveform();
    CTAMDoc& doc = frame_->Document();
    // A repeating pattern: sample 1234 holds 34 × 0.1 − 3.0.
    for (uint32_t i = 0; i < doc.SampleCount(); ++i) doc.Samples()[i] = (i % 100) * 0.1 - 3.0;
    OutputSettings output = doc.OutputSettings();
    output.repeatCount = 17;
    output.startControl = 1;
    doc.SetOutputSettings(output);
    // These set, in this order, the range, the cursor and the edit lock. All of them are expected
    // back after loading.
    frame_->SelectRange(1);
    frame_->View().MoveCursor(1234);
    frame_->Commands().Run(command_ids::kEditLock);
    const ViewState view = frame_->View().SaveViewState();
    const QString path = dir_.filePath("wave.zel");
    QVERIFY(frame_->SaveFile(path));
    QCOMPARE(frame_->windowTitle(), QStringLiteral("ZEL - wave.zel"));
    // Saving clears both the range-changed and output-changed flags.
    QVERIFY(!doc.RangeChanged() && !doc.OutputSettingsChanged());

    // The lock is lifted first, so the editAllowed of 0 seen after loading can only have come from
    // the file.
    frame_->Commands().Run(
        command_ids::kEditLock);  // editing allowed again before the file is opened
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
    // The whole view state compares equal, not just the cursor position checked above.
    QVERIFY(frame_->View().SaveViewState() == view);
    QCOMPARE(int(frame_->Flags().editAllowed), 0);
    frame_->UpdateCommands();
    // The loaded lock disables Sine. Save is off because nothing has changed since the load.
    QVERIFY(!Enabled(command_ids::kWaveSine));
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
    // Changing this one byte makes the file read as another layout kind. The load then keeps the
    // timing and samples, but not the lock or the cursor.
    QVERIFY(file.seek(1020));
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
    AnswerMessage(QMessageBox::Yes);
    QVERIFY(frame_->close());
    // Yes saved to the existing path, which clears the range flag. Reloading shows that range 1
    // was written.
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
    // Two thousand bytes of 'x' are not a waveform file. The reader's message is answered OK and
    // its text kept.
    file.write(QByteArray(2000, 'x'));
    file.close();
    QString message;
    AnswerMessage(QMessageBox::Ok, &message);
    QVERIFY(!frame_->LoadFile(path));
    QCOMPARE(message, QStringLiteral("ファイルフォーマットエラーです。"));
    // The earlier 10000-sample waveform and the untitled caption remain.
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
    // c.dat does not end in "zel", so nothing opens and the path stays at a.zel.
    frame_->OpenIfWaveformFile(other);
    QCOMPARE(frame_->FilePath(), saved);
    // B.ZEL opens because the ending is matched in any letter case.
    frame_->OpenIfWaveformFile(upper);
    QCOMPARE(frame_->FilePath(), upper);

    // Only the first dropped name is considered. Here it is c.dat, so nothing opens and the path
    // stays B.ZEL. The next drop puts a.zel first and opens it.
    frame_->OpenDroppedFiles({other, saved});
    QCOMPARE(frame_->FilePath(), upper);
    frame_->OpenDroppedFiles({saved, other});
    QCOMPARE(frame_->FilePath(), saved);
  }

  // A name that is not UTF-8 (the Shift-JIS bytes of 波形 from a Windows archive) reaches the
  // window with U+FFFD in it, from the command line or a drop; the file is still opened by its
  // bytes, the caption shows the name decoded, and saving writes the same file.
  void namesThatAreNotUtf8() {
    NewWaveform();
    QVERIFY(frame_->SaveFile(dir_.filePath("plain.zel")));
    // The name is built as raw bytes, and std::filesystem copies to it by those bytes.
    const QByteArray bytes = QFile::encodeName(dir_.path()) + "/\x94\x67\x8c\x60.zel";
    QVERIFY(
        std::filesystem::copy_file(dir_.filePath("plain.zel").toStdString(), bytes.toStdString()));
    // Read as local 8-bit text, the bytes that are not UTF-8 become U+FFFD, which the next check
    // confirms. The drop form goes through a percent-encoded file URL that keeps the slashes.
    const QString fromCommandLine = QString::fromLocal8Bit(bytes);
    const QString fromDrop =
        QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/")).toLocalFile();
    QVERIFY(fromCommandLine.contains(QChar::ReplacementCharacter));
    for (const QString& given : {fromCommandLine, fromDrop}) {
      NewWaveform();
      QString refused;
      // A refusal would be a message box; it is closed and its text kept.
      QTimer::singleShot(0, [&refused] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          refused = box->text();
          box->close();
        }
      });
      if (given == fromDrop)
        frame_->OpenDroppedFiles({given});
      else
        frame_->OpenIfWaveformFile(given);
      // The short wait lets the queued callback run even when no modal loop was entered, so
      // refused is only read after it has had its chance.
      QTest::qWait(1);
      QCOMPARE(refused, QString());
      QCOMPARE(frame_->windowTitle(), QStringLiteral("ZEL - 波形.zel"));
    }
    frame_->Document().Samples()[5] = 4.25;
    // Save writes to the file opened by its bytes, and the reader is given those bytes again.
    frame_->Commands().Run(command_ids::kFileSave);
    std::vector<double> samples(MaxSamples);
    WaveformFileContents contents;
    QVERIFY(ReadWaveformFile(bytes.toStdString(), samples, 0, contents).ok);
    QCOMPARE(samples[5], 4.25);
    // No file under the lossy name came into being.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path().toStdString()))
      QVERIFY(entry.path().filename().string().find("\xEF\xBF\xBD") == std::string::npos);
    // Qt cannot name this file to remove it with the temporary folder.
    std::filesystem::remove(bytes.toStdString());
  }

  // Undoing a total-time change resets the view to the old timing.
  void undoOfTotalTimeChange() {
    NewWaveform();
    CTAMDoc& doc = frame_->Document();
    // An interval of 100 over 20000 samples gives the 2.0000 mS shown, against 1 mS before.
    QVERIFY(doc.ChangeTotalTime(100, 20000));
    frame_->View().ResetView();
    QCOMPARE(frame_->InfoBar().FieldText(info_bar_ids::kTotalTime), QStringLiteral("2.0000 mS"));
    frame_->UpdateCommands();
    QVERIFY(Enabled(command_ids::kEditUndo));
    frame_->Commands().Action(command_ids::kEditUndo)->trigger();
    QCOMPARE(doc.SampleCount(), 10000u);
    QCOMPARE(frame_->InfoBar().FieldText(info_bar_ids::kTotalTime), QStringLiteral("1.0000 mS"));
    frame_->UpdateCommands();
    // After the undo, the waveform is back at the state New made, so nothing is left to undo.
    QVERIFY(!Enabled(command_ids::kEditUndo));
  }

  // An edit of the document, which the view shows as it shows a dialog's.
  void EditSamples(uint32_t start, uint32_t end, double value) {
    DocumentEdit edit(frame_->Document());
    for (uint32_t i = start; i < end; ++i) edit.Samples()[i] = value;
    edit.Commit(EditRange{start, end});
    // The update pass runs after each commit, so the undo and redo shortcuts see current states.
    frame_->UpdateCommands();
  }
  void Key(const QKeySequence& keys) {
    // The keys go to the frame, and an update follows, so that the next shortcut sees the states
    // left by this one.
    QTest::keySequence(frame_.get(), keys);
    frame_->UpdateCommands();
  }

  // Ctrl+Z walks back through every edit, Ctrl+Y and Ctrl+Shift+Z forward again; the view
  // follows each step and the edit lock stops both.
  void undoAndRedoKeys() {
    NewWaveform();
    CTAMDoc& doc = frame_->Document();
    QAction* redo = frame_->Commands().Action(command_ids::kEditRedo);
    QCOMPARE(redo->text(), QStringLiteral("やり直し(&R)"));
    QCOMPARE(redo->shortcuts(),
             QList<QKeySequence>({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
    // Shortcuts reach the frame only once its window is active.
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    QVERIFY(doc.ChangeTotalTime(100, 20000));
    frame_->View().ResetView();
    // There are 120 edits of five samples each. Edit e writes 1 + e × 0.01 to samples 10e … 10e +
    // 4; for example, edit 3 writes 1.03 to samples 30 … 34.
    for (int e = 0; e < 120; ++e) EditSamples(e * 10, e * 10 + 5, 1.0 + e * 0.01);
    QVERIFY(!Enabled(command_ids::kEditRedo));

    for (int e = 119; e >= 0; --e) {
      Key(QKeySequence("Ctrl+Z"));
      QCOMPARE(doc.Samples()[e * 10], 0.0);
      // After edit e is undone, its first sample is 0 and the previous edit is still in place. For
      // e = 5, sample 50 is 0 and sample 40 holds 1.04. For e = 0, the index falls to 0 and the
      // expected value is 0.
      QCOMPARE(doc.Samples()[e * 10 - 10 * (e > 0)], e > 0 ? 1.0 + (e - 1) * 0.01 : 0.0);
      // The view's own position history holds the latest edits; the cursor goes back
      // through them.
      if (e >= 100) QCOMPARE(frame_->View().CursorPos(), uint32_t(e * 10));
    }
    // After the 120 sample undos, the total-time change is still in place. One more undo brings
    // back 10000 samples and the state New left, which is unmodified.
    QCOMPARE(doc.SampleCount(), 20000u);
    Key(QKeySequence("Ctrl+Z"));
    QCOMPARE(doc.SampleCount(), 10000u);
    QCOMPARE(frame_->InfoBar().FieldText(info_bar_ids::kTotalTime), QStringLiteral("1.0000 mS"));
    QVERIFY(!Enabled(command_ids::kEditUndo));
    QVERIFY(Enabled(command_ids::kEditRedo));
    QVERIFY(!doc.IsModified());
    QVERIFY(!Enabled(command_ids::kFileSave));

    // The redos come back in order. First the total time returns, then edit 0 puts the cursor at
    // its end, 5, then edit 1 puts it at 15.
    Key(QKeySequence("Ctrl+Y"));
    QCOMPARE(doc.SampleCount(), 20000u);
    QCOMPARE(frame_->InfoBar().FieldText(info_bar_ids::kTotalTime), QStringLiteral("2.0000 mS"));
    Key(QKeySequence("Ctrl+Y"));
    QCOMPARE(doc.Samples()[0], 1.0);
    QCOMPARE(frame_->View().CursorPos(), 5u);  // the redone edit's end, as after the dialog
    Key(QKeySequence("Ctrl+Shift+Z"));
    QCOMPARE(doc.Samples()[10], 1.01);
    QCOMPARE(frame_->View().CursorPos(), 15u);
    QVERIFY(Enabled(command_ids::kFileSave));

    frame_->Commands().Run(command_ids::kEditLock);  // edit lock
    frame_->UpdateCommands();
    QVERIFY(!Enabled(command_ids::kEditUndo));
    QVERIFY(!Enabled(command_ids::kEditRedo));
    // The second toggle lifts the lock again.
    frame_->Commands().Run(command_ids::kEditLock);
  }

  // The view has the keyboard from the start, so the arrow keys move the cursor rather
  // than the range list.
  void arrowKeysReachTheView() {
    NewWaveform();
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    // The view must hold the focus without a click.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&frame_->View()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(frame_->View().CursorPos(), 2u);
    // End puts the cursor at SampleCount, one past the last sample. The unchanged range index
    // shows that the arrows did not reach the range list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QCOMPARE(frame_->View().CursorPos(), frame_->Document().SampleCount());
    QCOMPARE(frame_->InfoBar().RangeIndex(), 0);
  }

  // Undoing back past a save leaves a state the file does not hold: Save comes back and
  // closing asks.
  void undoAfterSaveIsAChange() {
    NewWaveform();
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    EditSamples(100, 200, 2.0);
    QVERIFY(frame_->SaveFile(dir_.filePath("saved.zel")));
    frame_->UpdateCommands();
    QVERIFY(!Enabled(command_ids::kFileSave));
    // The undo leaves a state the saved file does not hold, so the document counts as modified and
    // Save is on again.
    Key(QKeySequence("Ctrl+Z"));
    QVERIFY(frame_->Document().IsModified());
    QVERIFY(Enabled(command_ids::kFileSave));
    QString asked;
    AnswerMessage(QMessageBox::Cancel, &asked);
    QVERIFY(!frame_->close());
    QVERIFY(asked.startsWith(QStringLiteral("ファイル saved.zel の内容は変更されています。")));
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    // The redo returns to exactly the saved state, so the modified flag clears and Save goes off.
    Key(QKeySequence("Ctrl+Y"));
    QVERIFY(!frame_->Document().IsModified());
    QVERIFY(!Enabled(command_ids::kFileSave));
  }

  // The last eight files opened or saved are in the file menu, newest first, kept in the
  // profile; choosing one opens it as Open does. The file dialogs start where the user was.
  void recentFilesAndFolders() {
    // The profile is pointed into the temporary folder, so the recent list and folders persist
    // there. It is cleared again at the end.
    SetProfilePath(dir_.filePath("ZEL.INI").toStdString());
    QDir(dir_.path()).mkdir("a");
    QDir(dir_.path()).mkdir("b");
    NewWaveform();
    const QString first = dir_.filePath("a/first.zel");
    const QString second = dir_.filePath("b/second.zel");
    QVERIFY(frame_->SaveFile(first));
    EditSamples(0, 10, 1.0);
    QVERIFY(frame_->SaveFile(second));
    const std::vector<QAction*>& items = frame_->RecentFileItems().Items();
    // After two saves, only two entries show, the newest first and numbered with & accelerators.
    QVERIFY(items[0]->isVisible() && items[1]->isVisible() && !items[2]->isVisible());
    QCOMPARE(items[0]->text(), QStringLiteral("&1 ") + second);
    QCOMPARE(items[1]->text(), QStringLiteral("&2 ") + first);

    // The second entry opens first.zel. Its sample 0 is 0, because the edit came after that save,
    // and opening it moves it to the top.
    items[1]->trigger();
    QCOMPARE(frame_->FilePath(), first);
    QCOMPARE(frame_->Document().Samples()[0], 0.0);
    QCOMPARE(items[0]->text(), QStringLiteral("&1 ") + first);

    // Save As proposes the file's own folder and name.
    QString folder, name;
    WhenModal([&](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      QVERIFY(dialog);
      folder = dialog->directory().absolutePath();
      name = QFileInfo(dialog->selectedFiles().value(0)).fileName();
      dialog->reject();
    });
    frame_->Commands().Run(command_ids::kFileSaveAs);
    QCOMPARE(folder, QFileInfo(first).absolutePath());
    QCOMPARE(name, QStringLiteral("first.zel"));

    // A new frame (the next start of the program) opens in the last folder used.
    frame_->Document().MarkSaved();
    frame_ = std::make_unique<CMainFrame>();
    QCOMPARE(frame_->RecentFileItems().Items()[0]->text(), QStringLiteral("&1 ") + first);
    WhenModal([&](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      QVERIFY(dialog);
      folder = dialog->directory().absolutePath();
      dialog->reject();
    });
    frame_->Commands().Run(command_ids::kFileOpen);
    QCOMPARE(folder, QFileInfo(first).absolutePath());

    // A file that has gone leaves the list after the reader's message.
    QVERIFY(QFile::remove(second));
    AnswerMessage(QMessageBox::Ok);
    // The vanished second.zel is now the second entry. Its load fails with a message, no file
    // becomes current, and its entry is hidden.
    frame_->RecentFileItems().Items()[1]->trigger();
    QVERIFY(frame_->FilePath().isEmpty());
    QVERIFY(!frame_->RecentFileItems().Items()[1]->isVisible());
    SetProfilePath("");
  }

  // 画像として保存 starts in the file's folder, then in the folder the last picture went to.
  void saveImageStartsInTheFilesFolderThenTheLast() {
    QDir(dir_.path()).mkdir("waves");
    QDir(dir_.path()).mkdir("pictures");
    NewWaveform();
    const QString file = dir_.filePath("waves/w.zel");
    QVERIFY(frame_->SaveFile(file));
    QString folder, name;
    const auto look = [&](const QString& saveAs) {
      WhenModal([&, saveAs](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY(dialog);
        folder = dialog->directory().absolutePath();
        name = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        // An empty saveAs rejects the dialog after looking. Otherwise the given file is chosen and
        // the dialog accepted, so a picture is written.
        if (saveAs.isEmpty()) {
          dialog->reject();
        } else {
          dialog->selectFile(saveAs);
          static_cast<QDialog*>(dialog)->accept();
        }
      });
      frame_->Commands().Run(command_ids::kFileSaveImage);
    };
    // The first save proposes the waveform's folder and its name with a .png ending, but writes
    // into pictures.
    look(dir_.filePath("pictures/p.png"));
    QCOMPARE(folder, QFileInfo(file).absolutePath());
    QCOMPARE(name, QStringLiteral("w.png"));
    QVERIFY(QFileInfo(dir_.filePath("pictures/p.png")).isFile());
    look(QString());
    // The next dialog starts in the folder the last picture went to.
    QCOMPARE(folder, QFileInfo(dir_.filePath("pictures/p.png")).absolutePath());
  }

  // A file whose in-place save was cut short is put back when it is opened, and the window
  // says so.
  void openingRollsBackAnInterruptedSaveAndSaysSo() {
    NewWaveform();
    const QString path = dir_.filePath("journalled.zel");
    QVERIFY(frame_->SaveFile(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();
    struct stat identity {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &identity), 0);
    // The journal is encoded from the file's stat record and its saved contents, and written where
    // PathFor places it for this path.
    const std::vector<uint8_t> journal =
        rollback_journal::Encode(identity, std::span<const char>(old.constData(), old.size()));
    QFile out(QString::fromStdString(
        rollback_journal::PathFor(QFile::encodeName(path).toStdString()).string()));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(journal.data()), static_cast<qint64>(journal.size()));
    out.close();
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Overwriting bytes in the middle leaves the file mixed, as an interrupted in-place save
    // would.
    file.seek(2000);
    file.write("mixed");
    file.close();
    QString message;
    AnswerMessage(QMessageBox::Ok, &message);
    QVERIFY(frame_->LoadFile(path));
    QCOMPARE(message, QString::fromUtf8(kFileNoticeRolledBack.data(),
                                        static_cast<qsizetype>(kFileNoticeRolledBack.size())));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // After the load, the file on disk again holds exactly the saved bytes.
    QCOMPARE(file.readAll(), old);
  }

  // The longest texts (a 30-hour waveform, times in seconds to the 100 nS) are shown whole.
  void longestFieldTextsFit() {
    NewWaveform();
    CTAMDoc& doc = frame_->Document();
    // An interval of 419430400 nS over 262144 samples gives 109951.1627776 S. With the mark at
    // sample 262144 and the cursor at 131071, the interval is −131073 × 0.4194304 S =
    // −54976.0008192 S.
    QVERIFY(doc.ChangeTotalTime(419430400, 262144));
    frame_->View().ResetView();
    frame_->View().PlaceTimeMark(262144);
    frame_->View().MoveCursor(131071);
    QCOMPARE(frame_->InfoBar().FieldText(info_bar_ids::kTotalTime),
             QStringLiteral("109951.1627776 S"));
    QCOMPARE(frame_->InfoBar().FieldText(info_bar_ids::kInterval),
             QStringLiteral("-54976.0008192 S"));
    for (int id : {1008, 1009, wave_time_ids::kTotalTimeUnit, 1006, 1011, 1012, 1013}) {
      const QLabel* f = frame_->InfoBar().Field(id);
      // For each field, the advance of its text must fit the label's contents width. A failure
      // names the id and both widths.
      const int needed = f->fontMetrics().horizontalAdvance(f->text());
      QVERIFY2(
          needed <= f->contentsRect().width(),
          qPrintable(
              QStringLiteral("%1: %2 > %3").arg(id).arg(needed).arg(f->contentsRect().width())));
    }
    // A short text goes back to the bar's own size.
    frame_->View().MoveCursor(0);
    // Once the text is short, the cursor time field uses the bar's font again.
    QCOMPARE(frame_->InfoBar().Field(info_bar_ids::kCursorTime)->font(), frame_->InfoBar().font());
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
    // The PDF must begin with its "%PDF-" header and hold more than 2000 bytes, so that a
    // near-empty page fails.
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(pdf.size() > 2000);
  }

  void aboutBox() {
    // The about box is built straight from the frame's driver status, without running it modally.
    CAboutDlg about(frame_->DriverStatus());
    QCOMPARE(about.windowTitle(), QStringLiteral("ZELのﾊﾞｰｼﾞｮﾝ情報"));
    QCOMPARE(about.findChild<QLabel*>("version")->text(), QStringLiteral("ZEL Version 1.0"));
    QCOMPARE(about.findChild<QLabel*>("purpose")->text(),
             QStringLiteral("QDM-359 波形データ編集・書き込みプログラム"));
    // The driver's state (this test has no driver library) wraps inside its own label.
    for (QLabel* label : about.findChildren<QLabel*>())
      QVERIFY(label->text().isEmpty() ||
              (label->wordWrap()
                   ? label->heightForWidth(label->width()) <= label->height()
                   : label->fontMetrics().horizontalAdvance(label->text()) <= label->width()));
  }
};

QTEST_MAIN(FrameTest)
#include "frame_test.moc"
