/*
 * Each test builds a CTAMApp from Environment(), whose start callback records the instance setting
 * and command line it receives and returns mainWindowStarts_, so the outcome of InitInstance can
 * be read from its return value and from started_. A separate InstanceGuard on the name ZEL and
 * the same folder acts as another running copy: it either takes the lock first or probes it
 * afterwards. Message boxes are answered by a timer queued before the call that blocks on them,
 * and init clears the recorded state and the configuration file before every test.
 */
#include "gui/app/CTAMApp.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <optional>

#include "app/InstanceGuard.h"

namespace zel {

// Start-up and shut-down of the application object against a temporary folder that holds
// the configuration file and the lock file; the main window is replaced by a recorder.
class CTAMAppTest : public QObject {
  Q_OBJECT

 private:
  // What the start callback last received; started_ stays empty when InitInstance never reached
  // the main window.
  struct Started {
    int instanceSetting;
    QStringList commandLine;
  };

  // One temporary folder serves every test in the run; init deletes ZEL.INI from it, so each test
  // sees only the configuration it writes itself.
  QTemporaryDir folder_;
  std::optional<Started> started_;
  QString shownMessage_;
  // Returned by the start callback; false makes InitInstance see a main window that failed to
  // start.
  bool mainWindowStarts_ = true;

  std::string Folder() const { return folder_.path().toStdString(); }

  void WriteConfig(const QByteArray& text) {
    QFile file(folder_.filePath("ZEL.INI"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }

  CTAMApp::Environment Environment() {
    return {Folder() + "/zel",
            Folder(),
            [this](int setting, const QStringList& commandLine) {
              started_ = Started{setting, commandLine};
              return mainWindowStarts_;
            },
            {Folder() + "/home", "", Folder() + "/etc"}};
  }

  // Answers the next message box with OK and remembers its text; gives up after a number
  // of event loop turns so a box that never comes cannot catch a later test's box.
  void AnswerMessageBox(int turnsLeft = 1000) {
    // A zero timer fires once InitInstance is blocked in the box's modal loop; until the box is
    // the active modal widget it re-queues itself, one turn fewer each time, and after 1000 turns
    // it stops without answering.
    QTimer::singleShot(0, this, [this, turnsLeft] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) {
        if (turnsLeft > 0) AnswerMessageBox(turnsLeft - 1);
        return;
      }
      shownMessage_ = box->text();
      box->button(QMessageBox::Ok)->click();
    });
  }

 private slots:
  void init() {
    started_.reset();
    shownMessage_.clear();
    mainWindowStarts_ = true;
    QFile::remove(folder_.filePath("ZEL.INI"));
  }

  void firstCopyHoldsTheLockUntilItExits() {
    CTAMApp app(Environment());
    QVERIFY(app.InitInstance({"wave.zel"}));
    QVERIFY(started_);
    QCOMPARE(started_->instanceSetting, 1);
    QCOMPARE(started_->commandLine, QStringList{"wave.zel"});
    QVERIFY(app.HoldsInstanceLock());
    // A second guard on the same name and folder reports busy while the app holds the lock, and
    // acquires it again once ExitInstance has run.
    QCOMPARE(InstanceGuard("ZEL", Folder()).Acquire(), InstanceGuard::Result::kBusy);

    QCOMPARE(app.ExitInstance(3), 3);
    QCOMPARE(InstanceGuard("ZEL", Folder()).Acquire(), InstanceGuard::Result::kAcquired);
  }

  void secondCopyShowsTheMessageAndEnds_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::newRow("missing MaxNumber") << QByteArray();
    QTest::newRow("MaxNumber 1") << QByteArray("[QDM-359]\nMaxNumber=1\n");
    QTest::newRow("MaxNumber 256") << QByteArray("[QDM-359]\nMaxNumber=256\n");
    QTest::newRow("MaxNumber abc") << QByteArray("[QDM-359]\nMaxNumber=abc\n");
  }
  void secondCopyShowsTheMessageAndEnds() {
    QFETCH(QByteArray, config);
    // An empty row writes nothing, so after init's removal the folder has no configuration file at
    // all.
    if (!config.isEmpty()) WriteConfig(config);
    InstanceGuard firstCopy("ZEL", Folder());
    QCOMPARE(firstCopy.Acquire(), InstanceGuard::Result::kAcquired);

    CTAMApp app(Environment());
    // Armed before the call, because InitInstance does not return until the box is answered.
    AnswerMessageBox();
    QVERIFY(!app.InitInstance({}));
    QCOMPARE(shownMessage_, QStringLiteral("既に起動しています。"));
    QVERIFY(!started_);
    QVERIFY(!app.HoldsInstanceLock());
    // Ending a copy that never took the lock must leave the first copy's lock held.
    app.ExitInstance(1);
    QVERIFY(firstCopy.Held());
  }

  void severalCopiesStartWithoutTheLock() {
    WriteConfig("[ZEL]\nVersion=1.0\n[QDM-359]\nMaxNumber=2\n");
    InstanceGuard firstCopy("ZEL", Folder());
    QCOMPARE(firstCopy.Acquire(), InstanceGuard::Result::kAcquired);

    CTAMApp app(Environment());
    QVERIFY(app.InitInstance({}));
    QVERIFY(shownMessage_.isEmpty());
    QVERIFY(started_);
    // MaxNumber=2 lets the app start without the lock and reaches the main window as its instance
    // setting.
    QCOMPARE(started_->instanceSetting, 2);
    QVERIFY(!app.HoldsInstanceLock());
  }

  void failedMainWindowEndsStartUp() {
    mainWindowStarts_ = false;
    CTAMApp app(Environment());
    QVERIFY(!app.InitInstance({}));
    QVERIFY(started_);
    app.ExitInstance(1);
    QVERIFY(!app.HoldsInstanceLock());
  }
};

}  // namespace zel

QTEST_MAIN(zel::CTAMAppTest)
#include "ctamapp_test.moc"
