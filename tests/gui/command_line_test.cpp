/*
 * Checks ParseZelCommandLine row by row. readsTheCommandLine_data lists argument vectors with the
 * expected action, the index of the file argument and the first line of text. readsTheCommandLine
 * converts each list to std::string and compares the parse. The file column is an index into that
 * same list, so Qt options and their values shift it.
 */
#include <QtTest>
#include <string>
#include <vector>

#include "gui/app/CommandLineInfo.h"

namespace zel {

// zel's command line: which argument is the file, what is printed, what is refused; Qt's own
// options and their values are neither files nor refused.
class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  // Actions are stored as ints, so the column needs no registered metatype for the enum.
  void readsTheCommandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("file");  // -1: none
    QTest::addColumn<QString>("firstLine");
    const int start = int(ZelCommandLine::Action::kStart);
    const int print = int(ZelCommandLine::Action::kPrint);
    const int refuse = int(ZelCommandLine::Action::kRefuse);
    QTest::newRow("nothing") << QStringList{} << start << -1 << "";
    QTest::newRow("a file") << QStringList{"wave.zel"} << start << 0 << "";
    QTest::newRow("the first of two files") << QStringList{"a.zel", "b.zel"} << start << 0 << "";
    QTest::newRow("a lone dash is a file") << QStringList{"-"} << start << 0 << "";
    // -style takes the next argument as its value, so the file is at index 2.
    QTest::newRow("Qt option and its value")
        << QStringList{"-style", "fusion", "wave.zel"} << start << 2 << "";
    QTest::newRow("Qt option with =")
        << QStringList{"--platform=offscreen", "w.zel"} << start << 1 << "";
    QTest::newRow("session restart")
        << QStringList{"-session", "1a2b", "w.zel"} << start << 2 << "";
    // After "--", even a name that starts with dashes is taken as the file.
    QTest::newRow("after -- a dash starts a file")
        << QStringList{"--", "--help.zel"} << start << 1 << "";
    // Help wins over a file given earlier, and no file is reported.
    QTest::newRow("help") << QStringList{"wave.zel", "--help"} << print << -1
                          << "Usage: zel [FILE.zel]";
    QTest::newRow("-h") << QStringList{"-h"} << print << -1 << "Usage: zel [FILE.zel]";
    QTest::newRow("version") << QStringList{"--version"} << print << -1 << "zel 1.0";
    QTest::newRow("unknown long") << QStringList{"--bogus", "w.zel"} << refuse << -1
                                  << "zel: unrecognized option '--bogus'";
    QTest::newRow("-v is not --version")
        << QStringList{"-v"} << refuse << -1 << "zel: unrecognized option '-v'";
    QTest::newRow("unknown after a file")
        << QStringList{"w.zel", "-x"} << refuse << -1 << "zel: unrecognized option '-x'";
    // A Qt flag written with "=value" is not recognised and is refused whole.
    QTest::newRow("a Qt flag takes no value")
        << QStringList{"-reverse=1"} << refuse << -1 << "zel: unrecognized option '-reverse=1'";
    // An option that needs a value but comes last is refused.
    QTest::newRow("Qt option without its value") << QStringList{"w.zel", "-style"} << refuse << -1
                                                 << "zel: option '-style' requires an argument";
  }
  void readsTheCommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(int, file);
    QFETCH(QString, firstLine);
    std::vector<std::string> argv;
    for (const QString& a : arguments) argv.push_back(a.toStdString());
    const ZelCommandLine parsed = ParseZelCommandLine(argv);
    QCOMPARE(int(parsed.action), action);
    // An empty optional is mapped to -1 to match the column.
    QCOMPARE(parsed.file ? int(*parsed.file) : -1, file);
    // Only the first line is compared. A refusal must also carry the usage line somewhere in its
    // text.
    QCOMPARE(QString::fromStdString(parsed.text).section('\n', 0, 0), firstLine);
    if (parsed.action == ZelCommandLine::Action::kRefuse) {
      QVERIFY(parsed.text.find("\nUsage: zel [FILE.zel]\n") != std::string::npos);
    }
  }
};

}  // namespace zel

// Parsing needs no widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(zel::CommandLineTest)
#include "command_line_test.moc"
