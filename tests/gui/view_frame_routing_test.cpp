// The frame's side of the view's commands: routing through the command table, the undo of
// a sample edit, and the context menu the view's hit tests pick.
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <memory>

#include "gui/frame/CMainFrame.h"
#include "gui/frame/CommandIds.h"
#include "gui/frame/CommandTable.h"
#include "gui/frame/ViewContextMenus.h"
#include "gui/view/CTAMView.h"
#include "model/CTAMDoc.h"
#include "model/DocumentEdit.h"

using namespace zel;

// Drives a shown CMainFrame whose document holds a fresh 10000-sample waveform, and checks that
// the frame's command table reaches its view. Running or triggering a command changes the view's
// zoom, time mark or cursor, and UpdateCommands then refreshes which actions are enabled. A
// DocumentEdit and its undo show the cursor and the step commands following the document's
// history. The ViewContextMenus child picks a popup by hit-testing global points over the view,
// and a context-menu event opens the picked one. init builds a new frame for each test, and
// cleanup marks the document saved before resetting the frame.
class ViewFrameRoutingTest : public QObject {
  Q_OBJECT

  std::unique_ptr<CMainFrame> frame_;

  CTAMView& View() { return frame_->View(); }
  // MenuAt takes screen coordinates, so viewport points are mapped to global ones first.
  QPoint Global(int x, int y) { return View().viewport()->mapToGlobal(QPoint(x, y)); }
  // Each action becomes "objectName text", or "-" for a separator, so a menu's order, ids and
  // texts compare as one list.
  static QStringList Items(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions())
      out << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + " " + a->text());
    return out;
  }

 private slots:
  void init() {
    frame_ = std::make_unique<CMainFrame>();
    frame_->resize(1100, 800);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    QVERIFY(frame_->Document().NewWaveform(100, 10000));
    // ResetView shows the whole waveform, so zoom-whole starts disabled.
    View().ResetView();
  }
  void cleanup() {
    frame_->Document().MarkSaved();
    frame_.reset();
  }

  void commandsReachTheView() {
    frame_->UpdateCommands();
    QVERIFY(!frame_->Commands().Action(command_ids::kZoomWhole)->isEnabled());
    frame_->Commands().Action(command_ids::kZoomMax)->trigger();
    const ViewState s = View().SaveViewState();
    // Zoom max sets the level to zoomLevelCount, the last level, which disables zoom-max and
    // enables zoom-whole after the next UpdateCommands.
    QCOMPARE(s.zoomLevel, s.zoomLevelCount);
    frame_->UpdateCommands();
    QVERIFY(frame_->Commands().Action(command_ids::kZoomWhole)->isEnabled());
    QVERIFY(!frame_->Commands().Action(command_ids::kZoomMax)->isEnabled());
    frame_->Commands().Run(command_ids::kTimeMarkPlace);
    QVERIFY(View().TimeMarkSet());
    frame_->Commands().Run(command_ids::kTimeMarkDelete);
    QVERIFY(!View().TimeMarkSet());
  }

  // The information bar's half-window steps stop exactly on the ends.
  void halfWindowStepsStopAtTheEnds_data() {
    QTest::addColumn<uint32_t>("cursor");
    QTest::addColumn<int>("button");
    QTest::addColumn<uint32_t>("expected");
    // At maximum zoom a half step moves 39 samples, so 5000 goes to 5039 or 4961; near the ends
    // the step is clamped to 0 or to the end point 10000, one past the last sample.
    QTest::newRow("≫ near the end") << 9990u << info_bar_ids::kCursorHalfForward << 10000u;
    QTest::newRow("≫ in the middle") << 5000u << info_bar_ids::kCursorHalfForward << 5039u;
    QTest::newRow("≪ near the start") << 10u << info_bar_ids::kCursorHalfBack << 0u;
    QTest::newRow("≪ in the middle") << 5000u << info_bar_ids::kCursorHalfBack << 4961u;
    QTest::newRow("→ onto the end point") << 9999u << info_bar_ids::kCursorForward << 10000u;
  }
  void halfWindowStepsStopAtTheEnds() {
    QFETCH(uint32_t, cursor);
    QFETCH(int, button);
    QFETCH(uint32_t, expected);
    // Maximum zoom keeps the half window small, so the middle rows are not clamped.
    View().RunCommand(command_ids::kZoomMax);
    View().MoveCursor(cursor);
    frame_->Commands().Run(button);
    QCOMPARE(View().CursorPos(), expected);
    QVERIFY(View().IsVisible(expected));
  }

  // Undoing a sample edit takes the edit out of the history: the cursor goes to its start.
  void undoOfASampleEdit() {
    CTAMDoc& doc = frame_->Document();
    {
      DocumentEdit edit(doc);
      for (uint32_t i = 1000; i < 2000; ++i) edit.Samples()[i] = 1.0;
      edit.Commit();
    }
    // Committing the edit of samples 1000 to 1999 leaves the cursor at 2000, just past it.
    QCOMPARE(View().CursorPos(), 2000u);
    frame_->UpdateCommands();
    QVERIFY(frame_->Commands().Action(command_ids::kCursorStepBack)->isEnabled());
    // Undo restores the zero samples and moves the cursor to the edit's start; with the edit out
    // of the history, step-back and go-to-latest-edit are disabled.
    frame_->Commands().Run(command_ids::kEditUndo);
    QCOMPARE(doc.Samples()[1500], 0.0);
    QCOMPARE(View().CursorPos(), 1000u);
    frame_->UpdateCommands();
    QVERIFY(!frame_->Commands().Action(command_ids::kCursorStepBack)->isEnabled());
    QVERIFY(!frame_->Commands().Action(command_ids::kCursorToLatestEdit)->isEnabled());
  }

  void contextMenus() {
    auto* menus = frame_->findChild<ViewContextMenus*>();
    QVERIFY(menus);
    View().MoveCursor(5000);
    const ViewState s = View().SaveViewState();
    const ViewLayout& l = View().Layout();
    // The plot's middle picks the waveform menu and the top-left corner the zoom menu. The cursor
    // column picks the cursor menu at y 30 but nothing at y 40 until a time mark exists. The left
    // margin and the space right of the plot pick nothing.
    QCOMPARE(menus->MenuAt(Global(500, 300)), menus->WaveformMenu());
    QCOMPARE(menus->WaveformMenu()->title(), QStringLiteral("波形(&W)"));
    QCOMPARE(menus->MenuAt(Global(s.cursorColumn, 30)), menus->CursorMenu());
    QCOMPARE(menus->MenuAt(Global(s.cursorColumn, 40)), nullptr);
    QCOMPARE(menus->MenuAt(Global(10, 10)), menus->ZoomMenu());
    QCOMPARE(menus->MenuAt(Global(5, 300)), nullptr);
    QCOMPARE(menus->MenuAt(Global(l.Right() + 30, 30)), nullptr);
    View().PlaceTimeMark(5000);
    QCOMPARE(menus->MenuAt(Global(s.cursorColumn, 40)), menus->TimeMarkMenu());

    QCOMPARE(Items(menus->CursorMenu()),
             (QStringList{"32792 タイムマークへ移動", "32791 開始点へ移動",
                          "32823 最終編集後へ移動", "32790 一つ前へ移動", "32803 一つ後へ移動",
                          "32802 指定位置へ移動", "-", "32827 タイムマークを設置"}));
    QCOMPARE(Items(menus->TimeMarkMenu()),
             (QStringList{"32809 カーソル位置へ移動", "32821 開始点へ移動",
                          "32826 最終編集後へ移動", "32808 指定位置へ移動", "-", "32795 削除"}));
    QCOMPARE(Items(menus->ZoomMenu()),
             (QStringList{"32839 現在の拡大を標準に設定", "32840 既定標準拡大に戻す"}));

    // The right button opens the picked popup, whose items are the frame's commands.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), Global(10, 10));
    // sendEvent delivers the event at once, so the zoom popup is already visible when checked.
    QCoreApplication::sendEvent(View().viewport(), &event);
    QVERIFY(menus->ZoomMenu()->isVisible());
    QVERIFY(!menus->ZoomMenu()->actions().at(0)->isEnabled());
    menus->ZoomMenu()->close();
  }
};

QTEST_MAIN(ViewFrameRoutingTest)
#include "view_frame_routing_test.moc"
