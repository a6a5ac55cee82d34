#include <signal.h>
#include <sys/stat.h>

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <filesystem>

#include "app/WaveformSession.h"
#include "gui/app/CTAMApp.h"
#include "gui/frame/CMainFrame.h"
#include "tests/ScratchFolder.h"

namespace zel {

using testing_support::ScratchFolder;

// A second start hands its file to the running copy, with the real program on one side: the
// test is the running copy and `zel FILE` the second start, or `zel` runs and is stopped while
// the test starts a second copy in-process. Everything lives in the test's own runtime,
// configuration and scratch folders.
class HandOverTest : public QObject {
  Q_OBJECT

 private:
  ScratchFolder scratch_;
  QString shownMessage_;

  std::string Runtime() const { return scratch_.File("run"); }
  QString File(const char* name) const { return QString::fromStdString(scratch_.File(name)); }

  // The environment of a zel process; configName is its own XDG_CONFIG_HOME.
  QProcessEnvironment ProgramEnvironment(const char* configName) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(Runtime()));
    env.insert("XDG_CONFIG_HOME", File(configName));
    env.insert("XDG_STATE_HOME", File("state"));
    env.insert("HOME", File("home"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZEL_FTD2XX_LIBRARY", File("no-driver.so"));
    return env;
  }

  // An in-process copy of the program under the same runtime folder.
  CTAMApp::Environment AppEnvironment(const char* configName) const {
    CTAMApp::Environment env;
    env.executablePath = scratch_.File("bin/zel");
    env.lockFolder = Runtime();
    env.config = {scratch_.File("home"), scratch_.File(configName), ""};
    return env;
  }

  static void WriteWaveform(const QString& path) {
    WaveformSession session;
    QVERIFY(session.New(100, 1000));
    QVERIFY(session.Save(path.toStdString()).ok);
  }

  static CMainFrame* Frame() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* frame = qobject_cast<CMainFrame*>(widget)) return frame;
    }
    return nullptr;
  }

  // Answers the next message box with `button` and remembers its text.
  void AnswerMessageBox(QMessageBox::StandardButton button, int turnsLeft = 100000) {
    QTimer::singleShot(0, this, [this, button, turnsLeft] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) {
        if (turnsLeft > 0) AnswerMessageBox(button, turnsLeft - 1);
        return;
      }
      shownMessage_ = box->text();
      box->button(button)->click();
    });
  }

  static std::string Profile(const std::string& configHome) {
    return ScratchFolder::Read(configHome + "/zel/ZEL.INI");
  }

 private slots:
  void initTestCase() {
    QVERIFY(!scratch_.Path().empty());
    for (const char* folder : {"run", "home", "bin", "state"}) {
      std::filesystem::create_directory(scratch_ / folder);
    }
    chmod(Runtime().c_str(), 0700);
    WriteWaveform(File("a.zel"));
    WriteWaveform(File("b.zel"));
  }

  void init() { shownMessage_.clear(); }

  void runningCopyOpensTheFileOfASecondStart() {
    CTAMApp running(AppEnvironment("config-running"));
    QVERIFY(running.InitInstance({}));
    QVERIFY(running.ListensForHandOvers());
    CMainFrame* frame = Frame();
    QVERIFY(frame);

    // Started in the scratch folder with a relative name, as a file manager may.
    QProcess second;
    second.setProcessEnvironment(ProgramEnvironment("config-second"));
    second.setWorkingDirectory(QString::fromStdString(scratch_.Path()));
    QSignalSpy finished(&second, &QProcess::finished);
    second.start(ZEL_PROGRAM, {"a.zel"});
    QVERIFY(finished.wait(60000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(frame->windowTitle(), QStringLiteral("ZEL - a.zel"), 60000);
    QCOMPARE(frame->FilePath(), File("a.zel"));

    // Unsaved changes are asked about first; Cancel keeps the file that is open.
    OutputSettings output = frame->Document().OutputSettings();
    output.repeatCount = 9;
    frame->Document().SetOutputSettings(output);
    AnswerMessageBox(QMessageBox::Cancel);
    second.start(ZEL_PROGRAM, {File("b.zel")});
    QVERIFY(finished.wait(60000));
    QCOMPARE(second.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!shownMessage_.isEmpty(), 60000);
    QVERIFY2(shownMessage_.contains("変更を保存しますか"), qPrintable(shownMessage_));
    QCOMPARE(frame->FilePath(), File("a.zel"));

    frame->Document().SetOutputSettings(frame->Document().SavedOutputSettings());
    frame->close();
    running.ExitInstance(0);
    QVERIFY(!std::filesystem::exists(Runtime() + "/ZEL.socket"));
  }

  void stoppedRunningCopyNeverOpensTheRefusedFile() {
    QProcess running;
    running.setProcessEnvironment(ProgramEnvironment("config-stopped"));
    running.start(ZEL_PROGRAM, {});
    QVERIFY(running.waitForStarted(60000));
    const std::string socket = Runtime() + "/ZEL.socket";
    for (int turn = 0; turn < 60000 && !std::filesystem::exists(socket); ++turn) QTest::qWait(1);
    QVERIFY(std::filesystem::exists(socket));

    // Stopped (Ctrl+Z, a debugger): the second start waits out its time, says the program
    // runs already and ends with 1.
    kill(pid_t(running.processId()), SIGSTOP);
    {
      CTAMApp second(AppEnvironment("config-second"));
      AnswerMessageBox(QMessageBox::Ok);
      QVERIFY(!second.InitInstance({File("a.zel")}));
      QVERIFY(!second.HandedOver());
      QCOMPARE(shownMessage_, QStringLiteral("既に起動しています。"));
    }
    // Resumed, it finds the withdrawn request first and then a fresh one, which it opens.
    kill(pid_t(running.processId()), SIGCONT);
    {
      CTAMApp third(AppEnvironment("config-second"));
      QVERIFY(!third.InitInstance({File("b.zel")}));
      QVERIFY(third.HandedOver());
    }
    const std::string config = scratch_.File("config-stopped");
    for (int turn = 0; turn < 60000 && Profile(config).find("b.zel") == std::string::npos; ++turn) {
      QTest::qWait(1);
    }
    const std::string profile = Profile(config);
    QVERIFY2(profile.find("b.zel") != std::string::npos, profile.c_str());
    QVERIFY2(profile.find("a.zel") == std::string::npos, profile.c_str());

    // Ended by a signal, it leaves its socket behind for the next copy to replace.
    running.terminate();
    QVERIFY(running.waitForFinished(60000));
    std::filesystem::remove(socket);
  }

  void severalCopiesDoNotListen() {
    std::filesystem::create_directories(scratch_ / "config-many" / "zel");
    ScratchFolder::Write(scratch_ / "config-many" / "zel" / "ZEL.INI",
                         "[ZEL]\r\nVersion=1.0\r\n[QDM-359]\r\nMaxNumber=2\r\n");
    CTAMApp::Environment env = AppEnvironment("config-many");
    env.startMainWindow = [](int, const QStringList&) { return true; };
    CTAMApp app(env);
    QVERIFY(app.InitInstance({}));
    QVERIFY(!app.ListensForHandOvers());
    QVERIFY(!std::filesystem::exists(Runtime() + "/ZEL.socket"));
  }
};

}  // namespace zel

QTEST_MAIN(zel::HandOverTest)
#include "hand_over_test.moc"
