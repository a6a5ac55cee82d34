// The output window while its instrument is slow, silent or closed under a transfer: the
// window keeps painting and its menus keep opening, because only the link's thread waits.
// The first tests load the simulator library through the program's own binding and slow the
// link with its configuration keys; the others bind the simulated bus in-process.
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <memory>

#include "gui/dialogs/output/COutputDlg.h"
#include "gui/frame/CMainFrame.h"
#include "gui/frame/CommandIds.h"
#include "gui/frame/CommandTable.h"
#include "instrument/Calibration.h"
#include "instrument/DriverLibrary.h"
#include "instrument/DriverLink.h"
#include "model/CTAMDoc.h"
#include "simulator/SimulatedDriver.h"
#include "simulator/SimulatorConfig.h"

using namespace zel;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

class OutputLinkTest : public QObject {
  Q_OBJECT

 private:
  template <typename W>
  static W* Control(QWidget& dialog, int id) {
    return dialog.findChild<W*>(QString::number(id));
  }
  static QString Status(QWidget& dialog) {
    return Control<QLabel>(dialog, output_ids::kStatus)->text();
  }
  static QProgressBar* Progress(QWidget& dialog) {
    return dialog.findChild<QProgressBar*>(QStringLiteral("transferProgress"));
  }

  std::unique_ptr<CTAMDoc> Document(uint32_t count) {
    auto doc = std::make_unique<CTAMDoc>();
    doc->NewWaveform(100, count);
    for (uint32_t i = 0; i < count; ++i) doc->Samples()[i] = (i % 100) * 0.1 - 5.0;
    return doc;
  }
  std::unique_ptr<COutputDlg> Open(const CTAMDoc& doc) {
    auto dialog = std::make_unique<COutputDlg>(doc, std::make_unique<DriverLink>(library),
                                               QString(), QString(), QStringLiteral("a.zel"));
    dialog->SetMessageSink([this](const QString& text) { messages << text; });
    if (!dialog->Initialize()) return nullptr;
    dialog->show();
    return dialog;
  }
  // Loads the simulator library with this configuration, as the program would.
  bool LoadSimulator(const std::string& config) {
    std::ofstream(dir->filePath("sim.conf").toStdString()) << config;
    qputenv("QDM359_SIM_CONFIG", dir->filePath("sim.conf").toLocal8Bit());
    qputenv("QDM359_SIM_TRACE", dir->filePath("trace.txt").toLocal8Bit());
    qputenv(kDeviceLibraryVariable, QDM359SIM_LIBRARY);
    library = DriverLibrary::Load(DefaultDriverLibraryFile());
    return library->Loaded();
  }
  // Opens a menu and checks that it is shown and painted while the link is still busy.
  void MenuOpensWhileTheLinkWaits(COutputDlg& dialog) {
    QMenu menu;
    menu.addAction(QStringLiteral("開く"));
    PaintCounter painted(&menu);
    QTRY_VERIFY(!dialog.Idle());
    menu.popup(QPoint(10, 10));
    QTRY_VERIFY(menu.isVisible() && painted.paints > 0);
    QVERIFY2(!dialog.Idle(), "the menu was painted while the link was still waiting");
    menu.close();
  }

  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<SimulatedDriver> driver;
  std::shared_ptr<DriverLibrary> library;
  QStringList messages;

 private slots:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    messages.clear();
  }
  void cleanup() {
    library.reset();
    driver.reset();
    qunsetenv(kDeviceLibraryVariable);
  }

  void aSlowTransferPaintsItsStatusAndProgressWhileMenusOpen() {
    // 131072 bytes at 100 kB/s: the block takes about 1.3 s.
    QVERIFY(LoadSimulator("[device]\nlink-rate = 100000\n"));
    auto doc = Document(65536);
    auto dialog = Open(*doc);
    QVERIFY(dialog);
    QTRY_COMPARE(Status(*dialog), QStringLiteral("QDM-359 未設定"));
    QVERIFY(!Progress(*dialog)->isVisible());

    PaintCounter statusPainted(Control<QLabel>(*dialog, output_ids::kStatus));
    PaintCounter progressPainted(Progress(*dialog));
    QTRY_VERIFY(dialog->Idle());
    QTest::mouseClick(Control<QPushButton>(*dialog, output_ids::kTransfer), Qt::LeftButton);
    QCOMPARE(Status(*dialog), QStringLiteral("QDM-359 転送中"));
    QVERIFY(!Control<QPushButton>(*dialog, output_ids::kTransfer)->isEnabled());
    QVERIFY(!Control<QPushButton>(*dialog, output_ids::kStartStop)->isEnabled());
    // Part of the block is out and the bar shows it, painted, while the transfer goes on.
    QTRY_VERIFY(Progress(*dialog)->value() > 0 && progressPainted.paints > 0);
    QVERIFY(Progress(*dialog)->isVisible());
    QCOMPARE(Progress(*dialog)->maximum(), 131072);
    QVERIFY(statusPainted.paints > 0);
    MenuOpensWhileTheLinkWaits(*dialog);

    QTRY_COMPARE_WITH_TIMEOUT(Status(*dialog), QStringLiteral("QDM-359 レディ"), 10000);
    QVERIFY(!Progress(*dialog)->isVisible());
    QVERIFY(messages.isEmpty());
  }

  void aSilentInstrumentShowsNotConnectedWhileMenusOpen() {
    // Every open answers one frame and then nothing: each poll waits out the read timeout.
    QVERIFY(LoadSimulator("[device]\nreply-delay = 1\nsilent-after = 1\n"));
    auto doc = Document(4);
    auto dialog = Open(*doc);
    QVERIFY(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(Status(*dialog), QStringLiteral("QDM-359 未接続"), 10000);
    QVERIFY(!Control<QPushButton>(*dialog, output_ids::kTransfer)->isEnabled());
    MenuOpensWhileTheLinkWaits(*dialog);
    QCOMPARE(Status(*dialog), QStringLiteral("QDM-359 未接続"));
  }

  void unpluggingAndRepluggingThroughTheConfigurationFile() {
    QVERIFY(LoadSimulator("[device]\nserial = QD000001\n"));
    auto doc = Document(4);
    auto dialog = Open(*doc);
    QTRY_COMPARE(Status(*dialog), QStringLiteral("QDM-359 未設定"));
    // Written beside and renamed over, as an editor saves.
    const QString config = dir->filePath("sim.conf");
    auto rewrite = [&](const char* text) {
      std::ofstream(dir->filePath("next.conf").toStdString()) << text;
      QVERIFY(QFile::remove(config) && QFile::rename(dir->filePath("next.conf"), config));
    };
    rewrite("[device]\nserial = QD000001\nattached = no\n");
    QTRY_COMPARE(Status(*dialog), QStringLiteral("QDM-359 未接続"));
    rewrite("[device]\nserial = QD000001\n");
    QTRY_COMPARE(Status(*dialog), QStringLiteral("QDM-359 未設定"));
  }

  // The samples are copied when the transfer is asked for: an edit made while the block is on
  // its way changes nothing that is sent.
  void anEditDuringTheTransferDoesNotTearIt() {
    SimulatedDeviceSetup slow;
    slow.linkRate = 40000;  // 16000 bytes: about 0.4 s
    driver = std::make_unique<SimulatedDriver>(std::vector<SimulatedDeviceSetup>{slow});
    library = DriverLibrary::InProcess(SimulatedDriverEntryPoints(*driver));
    QVERIFY(library->Loaded());
    auto doc = Document(8000);
    const std::vector<double> before(doc->Samples(), doc->Samples() + 8000);
    auto dialog = Open(*doc);
    QTRY_VERIFY(dialog->Idle());
    QTest::mouseClick(Control<QPushButton>(*dialog, output_ids::kTransfer), Qt::LeftButton);
    std::fill_n(doc->Samples(), 8000, 9.5);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->Idle(), 10000);
    CalibrationLine line0, line1;
    QCOMPARE(CalibrationLines(DefaultCalibrationRecord().ToBytes(), line0, line1).Code(), 0u);
    std::vector<uint16_t> expected(8000);
    EncodeSamples(before.data(), 8000, line0.gain, line0.offset, expected.data());
    QVERIFY(driver->Instrument("QD000001")->Codes() == expected);
    QVERIFY(messages.isEmpty());
  }

  void closingDuringATransferEndsItWithAResetAndSaysSo() {
    SimulatedDeviceSetup slow;
    slow.linkRate = 20000;  // 200000 bytes would take 10 s
    std::vector<std::string> trace;
    driver =
        std::make_unique<SimulatedDriver>(std::vector<SimulatedDeviceSetup>{slow},
                                          [&](const std::string& line) { trace.push_back(line); });
    library = DriverLibrary::InProcess(SimulatedDriverEntryPoints(*driver));
    QVERIFY(library->Loaded());
    auto doc = Document(100000);
    auto dialog = Open(*doc);
    QTRY_VERIFY(dialog->Idle());
    QTest::mouseClick(Control<QPushButton>(*dialog, output_ids::kTransfer), Qt::LeftButton);
    QTRY_VERIFY(Progress(*dialog)->value() > 0);
    dialog->CloseConnection();
    QCOMPARE(messages, QStringList{QStringLiteral("データ転送を中断しました。")});
    QVERIFY(!driver->Instrument("QD000001")->Status().dataValid);
    const std::vector<std::string> tail(trace.end() - 4, trace.end());
    QCOMPARE(tail.front(), std::string("QD000001 reset"));
    QVERIFY(tail[1].rfind("QD000001 block-aborted ", 0) == 0);
    QCOMPARE(tail.back(), std::string("QD000001 close"));
    dialog.reset();
    QCOMPARE(messages.size(), 1);
  }

  // The main window closing under a transfer: the transfer is ended and the link reset before
  // the driver library is released, and the user is told.
  void closingTheMainWindowDuringATransfer() {
    SimulatedDeviceSetup slow;
    slow.linkRate = 20000;
    driver = std::make_unique<SimulatedDriver>(std::vector<SimulatedDeviceSetup>{slow});
    library = DriverLibrary::InProcess(SimulatedDriverEntryPoints(*driver));
    const std::weak_ptr<DriverLibrary> held = library;
    CMainFrame frame(nullptr, std::exchange(library, nullptr));
    frame.SelectInstrument(1);
    frame.Document().NewWaveform(100, 100000);
    frame.Commands().Run(command_ids::kOutput);
    COutputDlg* dialog = frame.OutputDialog();
    QVERIFY(dialog);
    dialog->SetMessageSink([this](const QString& text) { messages << text; });
    QTRY_VERIFY(Control<QPushButton>(*dialog, output_ids::kTransfer)->isEnabled() &&
                dialog->Idle());
    QTest::mouseClick(Control<QPushButton>(*dialog, output_ids::kTransfer), Qt::LeftButton);
    QTRY_VERIFY(Progress(*dialog)->value() > 0);
    // Nothing to save; a question would be a failure, not a hang.
    QTimer::singleShot(2000, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    QVERIFY(frame.close());
    QCOMPARE(messages, QStringList{QStringLiteral("データ転送を中断しました。")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(held.expired());
    QVERIFY(!driver->Instrument("QD000001")->Status().dataValid);
  }

  void theWindowIsOneOfItsOwnSoItMinimisesAlone() {
    driver = std::make_unique<SimulatedDriver>(std::vector<SimulatedDeviceSetup>{{}});
    library = DriverLibrary::InProcess(SimulatedDriverEntryPoints(*driver));
    QVERIFY(library->Loaded());
    QWidget owner;
    CTAMDoc doc;
    COutputDlg dialog(doc, std::make_unique<DriverLink>(library), QString(), QString(), QString(),
                      &owner);
    QCOMPARE(dialog.windowType(), Qt::Window);
    QVERIFY(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(dialog.parentWidget(), &owner);
  }
};

QTEST_MAIN(OutputLinkTest)
#include "output_link_test.moc"
