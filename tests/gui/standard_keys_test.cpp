/*
 * Checks, on a freshly built main frame, that each listed command carries exactly the given key
 * sequences in the given order. It also checks that no key sequence belongs to two commands, and
 * that the ヘルプ menu lists the manual before the About entry. Each test builds its own CMainFrame
 * and reads the actions from its command table.
 */
#include <QMenuBar>
#include <QtTest>

#include "gui/frame/CMainFrame.h"
#include "gui/frame/CommandIds.h"

namespace zel {

// The desktop's standard keys sit beside the designed ones, which stay as they were, and
// ヘルプ offers the manual (F1) before the About box.
class StandardKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void commandsHaveTheirKeys_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("new") << command_ids::kFileNew << QStringList{"Ctrl+N"};
    QTest::newRow("save") << command_ids::kFileSave << QStringList{"Ctrl+S"};
    QTest::newRow("save as") << command_ids::kFileSaveAs << QStringList{"Ctrl+Shift+S"};
    QTest::newRow("quit") << command_ids::kAppExit << QStringList{"Ctrl+Q"};
    QTest::newRow("zoom in") << command_ids::kZoomIn << QStringList{"Ctrl++", "Ctrl+="};
    QTest::newRow("zoom out") << command_ids::kZoomOut << QStringList{"Ctrl+-"};
    QTest::newRow("undo") << command_ids::kEditUndo << QStringList{"Ctrl+Z", "Alt+Backspace"};
    QTest::newRow("redo") << command_ids::kEditRedo << QStringList{"Ctrl+Y", "Ctrl+Shift+Z"};
    QTest::newRow("manual") << command_ids::kHelpManual << QStringList{"F1"};
  }
  void commandsHaveTheirKeys() {
    QFETCH(int, id);
    QFETCH(QStringList, keys);
    CMainFrame frame;
    QAction* action = frame.Commands().Action(id);
    QVERIFY(action);
    QStringList bound;
    // toString gives the portable text form, so the list compares against strings like
    // "Ctrl+Shift+Z". Because QCOMPARE compares lists, the order of the keys matters too.
    for (const QKeySequence& key : action->shortcuts()) bound << key.toString();
    QCOMPARE(bound, keys);
  }

  void noKeyIsBoundTwice() {
    CMainFrame frame;
    QMap<QString, int> owner;
    for (const CommandRow& row : CommandRows()) {
      QAction* action = frame.Commands().Action(row.id);
      // Rows with no action in this frame are skipped rather than failed.
      if (!action) continue;
      for (const QKeySequence& key : action->shortcuts()) {
        // The key's own text is the failure message, so a duplicate names itself.
        QVERIFY2(!owner.contains(key.toString()), qPrintable(key.toString()));
        owner[key.toString()] = row.id;
      }
    }
  }

  void helpMenuOffersTheManual() {
    CMainFrame frame;
    QMenu* help = nullptr;
    for (QAction* menu : frame.menuBar()->actions()) {
      if (menu->text() == QStringLiteral("ヘルプ(&H)")) help = menu->menu();
    }
    QVERIFY(help);
    QStringList items;
    // Menu texts may carry a tab and the shortcut after it; section keeps only what comes before
    // the first tab, so any shortcut text is ignored.
    for (QAction* item : help->actions()) items << item->text().section('\t', 0, 0);
    QCOMPARE(items, (QStringList{"ZEL マニュアル(&M)", "ZEL のバージョン情報(&A)"}));
  }
};

}  // namespace zel

QTEST_MAIN(zel::StandardKeysTest)
#include "standard_keys_test.moc"
