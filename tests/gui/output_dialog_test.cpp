// The output window against the simulated QDM-359, bound in-process; polls are asked for by
// hand and their answers, which come from the link's own thread, waited for.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "gui/dialogs/about/CAboutDlg.h"
#include "gui/dialogs/output/COutputDlg.h"
#include "gui/frame/CMainFrame.h"
#include "gui/frame/CommandIds.h"
#include "gui/frame/CommandTable.h"
#include "instrument/DriverLibrary.h"
#include "instrument/DriverLink.h"
#include "model/CTAMDoc.h"
#include "model/DocumentEdit.h"
#include "simulator/SimulatedDriver.h"

using namespace zel;

class OutputDialogTest : public QObject {
  Q_OBJECT

 private:
  // Controls are found by object name, which is their dialog id written in decimal; findChild
  // returns null when either the name or the widget type does not match.
  template <typename W>
  static W* Control(QWidget& dialog, int id) {
    return dialog.findChild<W*>(QString::number(id));
  }
  // Only for ids whose control is a QLabel, since the lookup asks for that type.
  static QString Text(QWidget& dialog, int id) { return Control<QLabel>(dialog, id)->text(); }
  // Label of 1037, then the enabling of 1030, 1037 and 1227 as "1"/"0".
  static QString Buttons(QWidget& dialog) {
    // The state string is the start/stop button's current label, a space, then three digits. For
    // example, a label followed by "101" means transfer is enabled, start/stop is disabled and the
    // P-OUT box is enabled.
    QString state = Control<QPushButton>(dialog, output_ids::kStartStop)->text() + QLatin1Char(' ');
    state += Control<QPushButton>(dialog, output_ids::kTransfer)->isEnabled() ? '1' : '0';
    state += Control<QPushButton>(dialog, output_ids::kStartStop)->isEnabled() ? '1' : '0';
    state += Control<QCheckBox>(dialog, output_ids::kPortOut)->isEnabled() ? '1' : '0';
    return state;
  }
  // The radio labels that carry the instrument's " *" mark.
  static QString Marked(QWidget& dialog) {
    QStringList marked;
    // The ids are walked in a fixed order: the two modes, the two start sources, then the two
    // edges. So at most one label from each pair appears, and they are joined in that order, as in
    // "A|B|C".
    for (int id : {output_ids::kContinuous, output_ids::kRepeat, output_ids::kRemote,
                   output_ids::kExternal, output_ids::kRising, output_ids::kFalling}) {
      const QString text = Control<QRadioButton>(dialog, id)->text();
      // chopped(2) drops the mark, so tests compare against the bare radio labels.
      if (text.endsWith(QStringLiteral(" *"))) marked << text.chopped(2);
    }
    return marked.join('|');
  }
  static void Click(QWidget& dialog, int id) {
    QTest::mouseClick(Control<QAbstractButton>(dialog, id), Qt::LeftButton);
  }
  // Waits until every request the dialog made has been answered and the answer shown.
  static void Settle(COutputDlg& dialog) { QTRY_VERIFY(dialog.Idle()); }
  // The first settle keeps the poll from being issued while an earlier request is still out. The
  // second makes sure its answer is on screen before the caller checks anything.
  static void PollNow(COutputDlg& dialog) {
    Settle(dialog);
    dialog.Poll();
    Settle(dialog);
  }

  // The four samples run from -5.0 to 5.0, which is the whole range named in the window title the
  // tests expect.
  std::unique_ptr<CTAMDoc> NewDocument() {
    auto doc = std::make_unique<CTAMDoc>();
    doc->NewWaveform(100, 4);
    const double samples[4] = {-5.0, 0.0, 2.5, 5.0};
    std::copy_n(samples, 4, doc->Samples());
    return doc;
  }
  // Messages go into the messages list so tests can compare them. The two empty strings and
  // "a.zel" are passed as they stand, and "a.zel" is what the window title shows. A failed
  // Initialize yields null, which callers check with QVERIFY.
  std::unique_ptr<COutputDlg> Open(const CTAMDoc& doc) {
    auto dialog = std::make_unique<COutputDlg>(doc, std::make_unique<DriverLink>(library),
                                               QString(), QString(), QStringLiteral("a.zel"));
    dialog->SetMessageSink([this](const QString& text) { messages << text; });
    if (!dialog->Initialize()) return nullptr;
    Settle(*dialog);
    return dialog;
  }
  // Every test addresses the one simulated device by this serial, both here and in SetAttached.
  SimulatedQdm359* Device() { return driver->Instrument("QD000001"); }
  // One edit of the document: its first sample gets value.
  static void SetFirstSample(CTAMDoc& doc, double value) {
    // Going through DocumentEdit and Commit, instead of writing Samples() directly as NewDocument
    // does, makes this a committed edit. The frame test counts on such an edit reaching the open
    // dialog.
    DocumentEdit edit(doc);
    edit.Samples()[0] = value;
    edit.Commit();
  }

  // A fresh driver, library and message list are made in init for every test function and data
  // row.
  std::unique_ptr<SimulatedDriver> driver;
  std::shared_ptr<DriverLibrary> library;
  QStringList messages;

 private slots:
  void init() {
    // A vector holding one default setup gives a driver with exactly one device.
    driver = std::make_unique<SimulatedDriver>(std::vector<SimulatedDeviceSetup>{{}});
    library = DriverLibrary::InProcess(SimulatedDriverEntryPoints(*driver));
    QVERIFY(library->Loaded());
    messages.clear();
  }
  // Only the test's own library reference is dropped here. A frame or dialog still holding the
  // shared_ptr keeps the library alive until it is deleted.
  void cleanup() { library.reset(); }

  void transferStartAndStopFollowTheInstrument() {
    auto doc = NewDocument();
    auto dialog = Open(*doc);
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("波形出力 - a.zel ( レンジ：-5V～+5V )"));
    QCOMPARE(Text(*dialog, output_ids::kStatus), QStringLiteral("QDM-359 未設定"));
    QCOMPARE(Text(*dialog, output_ids::kVersion), QStringLiteral("Ver.1"));
    // Straight after opening, transfer and P-OUT are enabled but start/stop is not, and no radio
    // carries the instrument's mark.
    QCOMPARE(Buttons(*dialog), QStringLiteral("ストップ 101"));
    QCOMPARE(Marked(*dialog), QString());

    Click(*dialog, output_ids::kTransfer);
    // The status changes as soon as the button is clicked, before any poll has answered.
    QCOMPARE(Text(*dialog, output_ids::kStatus), QStringLiteral("QDM-359 転送中"));
    // While the transfer is out, all three controls are disabled.
    QCOMPARE(Buttons(*dialog), QStringLiteral("ストップ 000"));
    PollNow(*dialog);
    QCOMPARE(Text(*dialog, output_ids::kStatus), QStringLiteral("QDM-359 レディ"));
    QCOMPARE(Buttons(*dialog), QStringLiteral("スタート 111"));
    // After the poll, the marks show the instrument's own settings, which here are continuous,
    // remote and rising edge.
    QCOMPARE(Marked(*dialog), QStringLiteral("連続|リモート（ＰＣ）|立上りエッジ"));
    QCOMPARE(Text(*dialog, output_ids::kDeviceRange), QStringLiteral("レンジ：-5V～+5V"));
    QCOMPARE(Control<QLineEdit>(*dialog, output_ids::kDeviceRepeat)->text(), QStringLiteral("1"));

    Click(*dialog, output_ids::kStartStop);
    QCOMPARE(Text(*dialog, output_ids::kStatus), QStringLiteral("QDM-359 通信中"));
    PollNow(*dialog);
    QCOMPARE(Text(*dialog, output_ids::kStatus), QStringLiteral("QDM-359 動作中"));
    QCOMPARE(Buttons(*dialog), QStringLiteral("ストップ 011"));

    Click(*dialog, output_ids::kStartStop);
    PollNow(*dialog);
    QCOMPARE(Text(*dialog, output_ids::kStatus), QStringLiteral("QDM-359 レディ"));
    QVERIFY(messages.isEmpty());
  }

  // An undo of a total-time change leaves the window open; a transfer then sends the
  // waveform's length as it is now, not as it was when the window opened.
  void transferTakesTheTimingTheWaveformHasNow() {
    CTAMDoc doc;
    // The waveform starts with 40 samples. The total-time change leaves 20, and the undo brings
    // back 40, so 40 codes on the device shows the transfer read the document as it is at click
    // time.
    doc.NewWaveform(100, 40);
    QVERIFY(doc.ChangeTotalTime(200, 20));
    auto dialog = Open(doc);
    QVERIFY(dialog);
    // kind starts as Samples, so the compare proves Undo wrote Timing into it.
    EditKind kind = EditKind::Samples;
    QVERIFY(doc.Undo(&kind));
    QCOMPARE(kind, EditKind::Timing);
    Click(*dialog, output_ids::kTransfer);
    Settle(*dialog);
    QCOMPARE(Device()->Codes().size(), std::size_t{40});
  }

  // In repeat mode, 0, 257, 1.5 and an empty entry are all refused, while 256 is accepted. In
  // continuous mode the entry is ignored and the instrument's repeat field reads 1.
  void repeatCountIsCheckedOnlyInRepeatMode_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("held");
    QTest::newRow("0") << "0" << true << "QDM-359 未設定"
                       << "";
    QTest::newRow("257") << "257" << true << "QDM-359 未設定"
                         << "";
    QTest::newRow("1.5") << "1.5" << true << "QDM-359 未設定"
                         << "";
    QTest::newRow("nothing") << "" << true << "QDM-359 未設定"
                             << "";
    QTest::newRow("256") << "256" << true << "QDM-359 レディ"
                         << "256";
    QTest::newRow("0, continuous") << "0" << false << "QDM-359 レディ"
                                   << "1";
    QTest::newRow("nothing, continuous") << "" << false << "QDM-359 レディ"
                                         << "1";
  }
  void repeatCountIsCheckedOnlyInRepeatMode() {
    QFETCH(QString, entry);
    QFETCH(bool, repeat);
    QFETCH(QString, status);
    QFETCH(QString, held);
    auto doc = NewDocument();
    auto dialog = Open(*doc);
    Click(*dialog, repeat ? output_ids::kRepeat : output_ids::kContinuous);
    QCOMPARE(Control<QLineEdit>(*dialog, output_ids::kRepeatCount)->isEnabled(), repeat);
    Control<QLineEdit>(*dialog, output_ids::kRepeatCount)->setText(entry);
    Click(*dialog, output_ids::kTransfer);
    PollNow(*dialog);
    // A refused entry is recognised by the status staying at its opening text, and exactly one
    // message is expected in that case.
    const bool refused = status == QStringLiteral("QDM-359 未設定");
    QCOMPARE(messages,
             refused ? QStringList{QStringLiteral("繰り返し回数が不正です。")} : QStringList{});
    QCOMPARE(Text(*dialog, output_ids::kStatus), status);
    // The instrument-side field stays empty when nothing was sent, and otherwise shows the count
    // the instrument holds.
    QCOMPARE(Control<QLineEdit>(*dialog, output_ids::kDeviceRepeat)->text(), held);
  }

  void externalTriggerOffersOnlyAStop() {
    auto doc = NewDocument();
    auto dialog = Open(*doc);
    // The edge radios are enabled only once the external start is chosen.
    QVERIFY(!Control<QRadioButton>(*dialog, output_ids::kFalling)->isEnabled());
    Click(*dialog, output_ids::kExternal);
    QVERIFY(Control<QRadioButton>(*dialog, output_ids::kFalling)->isEnabled());
    Click(*dialog, output_ids::kFalling);
    Click(*dialog, output_ids::kTransfer);
    PollNow(*dialog);
    QCOMPARE(Text(*dialog, output_ids::kStatus), QStringLiteral("QDM-359 レディ"));
    // With an external start, a ready instrument shows the stop label on the start/stop button,
    // and all three controls are enabled.
    QCOMPARE(Buttons(*dialog), QStringLiteral("ストップ 111"));
    QCOMPARE(Marked(*dialog), QStringLiteral("連続|外部トリガー|立下りエッジ"));
  }

  void unpluggedInstrumentIsRetriedAndResynchronised() {
    auto doc = NewDocument();
    auto dialog = Open(*doc);
    Click(*dialog, output_ids::kTransfer);
    PollNow(*dialog);
    // The user switches P-OUT on; polls leave the box alone while connected.
    Click(*dialog, output_ids::kPortOut);
    PollNow(*dialog);
    // The click has reached the device, so its P-OUT really is on.
    QVERIFY(Device()->Status().portOut);
    // P-IN is set on the device side, and the next poll copies it into the P-IN box.
    Device()->SetPortIn(true);
    PollNow(*dialog);
    QVERIFY(Control<QCheckBox>(*dialog, output_ids::kPortIn)->isChecked());

    driver->SetAttached("QD000001", false);
    // Once the device is detached, a poll clears the version, marks and range, and disables all
    // three controls.
    PollNow(*dialog);
    QCOMPARE(Text(*dialog, output_ids::kStatus), QStringLiteral("QDM-359 未接続"));
    QCOMPARE(Text(*dialog, output_ids::kVersion), QString());
    QCOMPARE(Buttons(*dialog), QStringLiteral("スタート 000"));
    QCOMPARE(Marked(*dialog), QString());
    QCOMPARE(Text(*dialog, output_ids::kDeviceRange), QString());
    // A second poll still finds the device away, and the status stays the same.
    PollNow(*dialog);
    QCOMPARE(Text(*dialog, output_ids::kStatus), QStringLiteral("QDM-359 未接続"));

    // While it was away the box was cleared; plugged back in, it follows the instrument once.
    Control<QCheckBox>(*dialog, output_ids::kPortOut)->setChecked(false);
    driver->SetAttached("QD000001", true);
    // Reattached, the first poll takes P-OUT from the device, which kept it on, so the box that
    // was cleared is checked again.
    PollNow(*dialog);
    QCOMPARE(Text(*dialog, output_ids::kStatus), QStringLiteral("QDM-359 レディ"));
    QCOMPARE(Marked(*dialog), QStringLiteral("連続|リモート（ＰＣ）|立上りエッジ"));
    QVERIFY(Control<QCheckBox>(*dialog, output_ids::kPortOut)->isChecked());
    // setChecked does not click, so no command goes out. The next poll, made while connected,
    // leaves the unchecked box as it is.
    Control<QCheckBox>(*dialog, output_ids::kPortOut)->setChecked(false);
    PollNow(*dialog);
    QVERIFY(!Control<QCheckBox>(*dialog, output_ids::kPortOut)->isChecked());
  }

  void failedCommandsSayWhatFailed_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("message");
    // The start and P-OUT messages end in two newlines and the transfer message does not. The
    // comparison is exact, so the endings matter.
    QTest::newRow("transfer") << output_ids::kTransfer << "データ設定できませんでした。";
    QTest::newRow("start") << output_ids::kStartStop << "スタートできませんでした。\n\n";
    QTest::newRow("P-OUT") << output_ids::kPortOut << "ポート出力できませんでした。\n\n";
  }
  void failedCommandsSayWhatFailed() {
    QFETCH(int, id);
    QFETCH(QString, message);
    auto doc = NewDocument();
    auto dialog = Open(*doc);
    Click(*dialog, output_ids::kTransfer);
    PollNow(*dialog);
    QCOMPARE(Buttons(*dialog), QStringLiteral("スタート 111"));
    // Pulled out between two polls: the buttons still offer the command.
    driver->SetAttached("QD000001", false);
    Click(*dialog, id);
    Settle(*dialog);
    QCOMPARE(messages, QStringList{message});
    PollNow(*dialog);
    QCOMPARE(Text(*dialog, output_ids::kStatus), QStringLiteral("QDM-359 未接続"));
  }

  void withoutAWaveformNothingCanBeTransferred() {
    CTAMDoc doc;
    OutputSettings held;
    // These held settings are ignored when there is no waveform. The dialog shows continuous mode
    // with a count of 1, and Settings() returns a default OutputSettings.
    held.outputMode = 1;
    held.repeatCount = 9;
    held.outputRange = 1;
    doc.SetOutputSettings(held);
    auto dialog = Open(doc);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("波形出力"));
    // Without a waveform, only the P-OUT box is enabled.
    QCOMPARE(Buttons(*dialog), QStringLiteral("ストップ 001"));
    QVERIFY(Control<QRadioButton>(*dialog, output_ids::kContinuous)->isChecked());
    QCOMPARE(Control<QLineEdit>(*dialog, output_ids::kRepeatCount)->text(), QStringLiteral("1"));
    QVERIFY(dialog->ValidateSettings());
    QCOMPARE(dialog->Settings(), OutputSettings{});
  }

  void frameOpensOneDialogAndTakesItsSettingsBack() {
    CMainFrame frame(nullptr, library);
    frame.SelectInstrument(1);
    QVERIFY(frame.DeviceLibraryLoaded());
    frame.Document().NewWaveform(100, 4);
    frame.UpdateCommands();
    // The output command is enabled once an instrument is selected and a waveform exists.
    QVERIFY(frame.Commands().Action(command_ids::kOutput)->isEnabled());
    frame.Commands().Run(command_ids::kOutput);
    COutputDlg* dialog = frame.OutputDialog();
    QVERIFY(dialog && dialog->isVisible());
    auto* button = qobject_cast<QToolButton*>(
        frame.ToolBar()->widgetForAction(frame.Commands().Action(command_ids::kOutput)));
    // While the dialog is open, the output command's toolbar button is shown pressed.
    QVERIFY(button->isDown());
    dialog->SetMessageSink([this](const QString& text) { messages << text; });
    Settle(*dialog);
    QCOMPARE(Text(*dialog, output_ids::kStatus), QStringLiteral("QDM-359 未設定"));

    // The range chosen in the information bar reaches the caption and the next transfer.
    frame.SelectRange(1);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("波形出力 - 無題 ( レンジ：0V～+10V )"));
    Click(*dialog, output_ids::kTransfer);
    PollNow(*dialog);
    QCOMPARE(Text(*dialog, output_ids::kDeviceRange), QStringLiteral("レンジ：0V～+10V"));

    // A second output command brings the same dialog forward, restored.
    dialog->showMinimized();
    frame.Commands().Run(command_ids::kOutput);
    QCOMPARE(frame.OutputDialog(), dialog);
    QVERIFY(!dialog->isMinimized());

    // An edit out of every range brings it forward; one inside does not.
    dialog->showMinimized();
    SetFirstSample(frame.Document(), 10.0);
    QVERIFY(dialog->isMinimized());
    // 10.0 still lies inside some range, so the dialog stays minimised, while 10.5 is outside
    // every range and brings it forward.
    SetFirstSample(frame.Document(), 10.5);
    QVERIFY(!dialog->isMinimized());

    Click(*dialog, output_ids::kRepeat);
    Control<QLineEdit>(*dialog, output_ids::kRepeatCount)->setText(QStringLiteral("12"));
    // The QPointer turns null once the dialog object is actually deleted.
    QPointer<COutputDlg> watched(dialog);
    // Return does not close the dialog, but Escape does. Closing writes the mode, count and range
    // back into the document and releases the toolbar button.
    QTest::keyClick(dialog, Qt::Key_Return);
    QVERIFY(dialog->isVisible());
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCOMPARE(frame.OutputDialog(), nullptr);
    QVERIFY(!button->isDown());
    QCOMPARE(frame.Document().OutputSettings().outputMode, 1);
    QCOMPARE(frame.Document().OutputSettings().repeatCount, 12);
    QCOMPARE(frame.Document().OutputSettings().outputRange, 1);
    QTest::qWait(0);
    // Flushing the posted DeferredDelete events is what deletes the closed dialog here, which is
    // why watched is null afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(watched.isNull());
    // The closed dialog hears nothing more: an edit out of every range reaches no one.
    SetFirstSample(frame.Document(), 11.0);
    QCOMPARE(frame.OutputDialog(), nullptr);
  }

  void closingTheMainWindowClosesTheDialogAndFreesTheLibrary() {
    // std::exchange gives ownership of the library to the frame and leaves the test holding none.
    // The weak_ptr can then show when the frame and dialog have both let go.
    const std::weak_ptr<DriverLibrary> held = library;
    CMainFrame frame(nullptr, std::exchange(library, nullptr));
    frame.SelectInstrument(1);
    frame.Commands().Run(command_ids::kOutput);
    COutputDlg* dialog = frame.OutputDialog();
    QVERIFY(dialog);
    Click(*dialog, output_ids::kExternal);
    // The frame closing the dialog itself (New, Open, total time change) keeps its settings.
    frame.CloseOutputWindow();
    // Choosing the external start set startControl to 1, and closing from the frame kept that
    // value.
    QCOMPARE(frame.Document().OutputSettings().startControl, 1);

    frame.Commands().Run(command_ids::kOutput);
    QVERIFY(frame.OutputDialog());
    QVERIFY(frame.close());
    QCOMPARE(frame.OutputDialog(), nullptr);
    // Closing the frame unloads the library as far as the frame is concerned, while the dialog's
    // link may still hold it.
    QVERIFY(!frame.DeviceLibraryLoaded());
    // The closed dialog's link holds the library until the dialog is deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(held.expired());
  }

  // The grey output command, its tip and the About box say why: the library file named, and
  // the variable that names another.
  void missingLibraryLeavesOutputDisabled_data() {
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<QString>("why");
    // This tail is appended to each reason, whether the file could not be opened or the file
    // lacked the symbol.
    const QString tail = QStringLiteral(
        "QDM-359 へは出力できません（別のライブラリは環境変数 ZEL_FTD2XX_LIBRARY "
        "で指定できます）。");
    QTest::newRow("no file") << QByteArray("/nonexistent/libftd2xx.so")
                             << "ドライバライブラリ /nonexistent/libftd2xx.so を読み込めません"
                                "（/nonexistent/libftd2xx.so: cannot open shared object file: "
                                "No such file or directory）。" +
                                    tail;
    // libm loads, but it has no FT_ListDevices, so the failure is reported as a missing symbol
    // rather than a load error.
    QTest::newRow("not a driver")
        << QByteArray("libm.so.6")
        << "ドライバライブラリ libm.so.6 に FT_ListDevices がありません。" + tail;
  }
  void missingLibraryLeavesOutputDisabled() {
    QFETCH(QByteArray, library);
    QFETCH(QString, why);
    // The variable is set before the frame is built, since the frame chooses its library from it.
    // The inner scope destroys the frame before the variable is unset.
    qputenv("ZEL_FTD2XX_LIBRARY", library);
    {
      CMainFrame frame;
      frame.SelectInstrument(2);
      QVERIFY(!frame.DeviceLibraryLoaded());
      frame.UpdateCommands();
      QAction* output = frame.Commands().Action(command_ids::kOutput);
      QVERIFY(!output->isEnabled());
      // The status tip, the tool tip and the About box label must all carry the same reason text.
      QCOMPARE(output->statusTip(), why);
      QCOMPARE(output->toolTip(), why);
      CAboutDlg about(frame.DriverStatus(), &frame);
      QCOMPARE(about.findChild<QLabel*>("driverState")->text(), why);
    }
    qunsetenv("ZEL_FTD2XX_LIBRARY");
  }
};

// QTEST_MAIN creates the application object that these widget tests need and runs every private
// slot as a test.
QTEST_MAIN(OutputDialogTest)
#include "output_dialog_test.moc"
