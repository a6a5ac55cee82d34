// The view's zoom, cursor and time-mark commands with the frame's enable rules, the edit
// history, dragging with automatic scrolling, double clicks, the mouse-cursor interval and
// the context-menu hit tests, on a 1022 × 600 client (933 plot columns from 62 to 994).
#include <QMap>
#include <QMouseEvent>
#include <QSet>
#include <QTest>
#include <memory>

#include "gui/frame/CommandIds.h"
#include "gui/frame/CommandTable.h"
#include "gui/view/CTAMView.h"
#include "model/CTAMDoc.h"

using namespace zel;

namespace {

constexpr uint32_t kCount = 10000;  // 10 mS at 1 uS
// The zoom table of 10000 samples over 933 columns: 10000, 5000, 2500, 1250, 625, 312,
// 156, 78; the standard level is 3.
constexpr uint32_t kLevels = 7;
// Level 3 is the 1250-sample window in the table above.
constexpr uint32_t kStandard = 3;
// The seven zoom commands whose enabled set zoomEnabling and tinyWaveformHasNoZoom compare.
const QList<int> kZoomIds = {command_ids::kZoomWhole,        command_ids::kZoomStandard,
                             command_ids::kZoomMax,          command_ids::kZoomIn,
                             command_ids::kZoomOut,          command_ids::kZoomSetStandard,
                             command_ids::kZoomResetStandard};

using IdSet = QSet<int>;

}  // namespace

class ViewCommandsTest : public QObject {
  Q_OBJECT

  FixedClock clock_{1700000000};
  // Open creates it only after the view has been released, because the view is built on a
  // reference to it.
  std::unique_ptr<CTAMDoc> doc_;
  // Open and cleanup both reset it before doc_, so it never outlives the document it refers to.
  std::unique_ptr<CTAMView> view_;
  // Holds the last text for each info-bar field id, filled from infoTextChanged.
  QMap<int, QString> fields_;

  void Open(uint32_t count) {
    view_.reset();
    doc_ = std::make_unique<CTAMDoc>(clock_);
    QVERIFY(doc_->NewWaveform(1000, count));
    double* s = doc_->Samples();
    // (i × 37) mod 23 runs over 0 to 22, so samples range from −2 to 4.6 in steps of 0.3, giving a
    // varied waveform to draw.
    for (uint32_t i = 0; i < count; ++i) s[i] = ((i * 37) % 23) * 0.3 - 2;
    view_ = std::make_unique<CTAMView>(*doc_);
    fields_.clear();
    connect(view_.get(), &CTAMView::infoTextChanged,
            [this](int id, const QString& text) { fields_[id] = text; });
    // 1022 × 600 gives the 933 plot columns that the expected numbers below depend on.
    view_->resize(1022, 600);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    // ResetView runs after the window is exposed, once the view has its final size.
    view_->ResetView();
  }

  // The facts the frame hands to the enable rules, as the frame gathers them.
  CommandState State() {
    CommandState s;
    s.hasWaveform = doc_->HasWaveform();
    s.sampleCount = doc_->SampleCount();
    // Called before the state is saved, in the same order the frame uses.
    view_->CursorOffLatest();
    s.view = view_->SaveViewState();
    // A mark counts as visible only when it is set and inside the shown window.
    s.timeMarkVisible = s.view.timeMarkSet && view_->IsVisible(s.view.timeMarkPos);
    return s;
  }
  bool Enabled(int id) {
    const CommandRow* row = FindCommand(id);
    // An id missing from the command table counts as disabled.
    return row && row->enabled(State());
  }
  IdSet EnabledOf(const QList<int>& ids) {
    IdSet out;
    for (int id : ids)
      if (Enabled(id)) out.insert(id);
    return out;
  }
  void SetLevel(uint32_t level) {
    // Starting from the whole waveform means level n is reached by exactly n zoom-ins.
    view_->ZoomWhole();
    for (uint32_t i = 0; i < level; ++i) view_->ZoomIn();
  }
  void ExpectSameAsWholeDrawing(const char* what) {
    // copy() detaches the incrementally updated picture before Redraw repaints everything, so any
    // difference means the partial repaint left stale or missing pixels.
    const QImage partial = view_->Image().copy();
    view_->Redraw();
    QVERIFY2(partial == view_->Image(), what);
  }
  void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, p, view_->viewport()->mapToGlobal(p), button, buttons, Qt::NoModifier);
    // Sent synchronously to the viewport, with the global position mapped from it, so the view has
    // handled the event when the call returns.
    QCoreApplication::sendEvent(view_->viewport(), &event);
  }
  void DoubleClick(QPoint p) {
    Mouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    // A release follows so that no button stays held for the next event.
    Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
  }
  QPoint Global(int x, int y) const { return view_->viewport()->mapToGlobal(QPoint(x, y)); }
  int CursorColumn() const { return view_->SaveViewState().cursorColumn; }

 private slots:
  void init() { Open(kCount); }
  void cleanup() {
    view_.reset();
    doc_.reset();
  }

  void zoomEnabling_data() {
    QTest::addColumn<uint32_t>("level");
    QTest::addColumn<bool>("levelIsStandard");
    QTest::addColumn<IdSet>("enabled");
    // At the whole waveform nothing can zoom out and the standard level is still the default, so
    // only the three ways in are enabled.
    QTest::newRow("whole") << 0u << false
                           << IdSet{command_ids::kZoomStandard, command_ids::kZoomMax,
                                    command_ids::kZoomIn};
    // At the default standard level, set-standard has nothing to do and reset has no changed
    // standard to undo.
    QTest::newRow("standard") << kStandard << false
                              << IdSet{command_ids::kZoomWhole, command_ids::kZoomMax,
                                       command_ids::kZoomIn, command_ids::kZoomOut};
    QTest::newRow("between") << 5u << false
                             << IdSet{command_ids::kZoomWhole, command_ids::kZoomStandard,
                                      command_ids::kZoomMax,   command_ids::kZoomIn,
                                      command_ids::kZoomOut,   command_ids::kZoomSetStandard};
    // At the last level (78 samples), zoom in and zoom max are off.
    QTest::newRow("highest") << kLevels << false
                             << IdSet{command_ids::kZoomWhole, command_ids::kZoomStandard,
                                      command_ids::kZoomOut};
    // Making level 5 the standard enables reset and disables both standard commands, since the
    // view is already at the standard.
    QTest::newRow("own standard") << 5u << true
                                  << IdSet{command_ids::kZoomWhole, command_ids::kZoomMax,
                                           command_ids::kZoomIn, command_ids::kZoomOut,
                                           command_ids::kZoomResetStandard};
  }
  void zoomEnabling() {
    QFETCH(uint32_t, level);
    QFETCH(bool, levelIsStandard);
    QFETCH(IdSet, enabled);
    QCOMPARE(view_->SaveViewState().zoomLevelCount, kLevels);
    SetLevel(level);
    if (levelIsStandard) QVERIFY(view_->RunCommand(command_ids::kZoomSetStandard));
    QCOMPARE(EnabledOf(kZoomIds), enabled);
  }

  void zoomCommands_data() {
    QTest::addColumn<uint32_t>("level");
    QTest::addColumn<uint32_t>("cursor");
    QTest::addColumn<int>("command");
    QTest::addColumn<uint32_t>("newLevel");
    QTest::addColumn<uint32_t>("newStart");
    QTest::addColumn<uint32_t>("standard");
    QTest::newRow("standard from whole")
        << 0u << 0u << command_ids::kZoomStandard << kStandard << 0u << kStandard;
    // Level 7 shows 78 samples, so centring on 5000 starts the window at 5000 − 39 = 4961.
    QTest::newRow("highest, centred")
        << 0u << 5000u << command_ids::kZoomMax << kLevels << 4961u << kStandard;
    // Level 4 shows 625 samples. Centring on 9990 would run past the end, so the start is held at
    // 10000 − 625 = 9375.
    QTest::newRow("in, near the end")
        << 3u << 9990u << command_ids::kZoomIn << 4u << 9375u << kStandard;
    // Centring on 100 would start below 0, so the start is 0.
    QTest::newRow("out, near the start")
        << 5u << 100u << command_ids::kZoomOut << 4u << 0u << kStandard;
    QTest::newRow("whole") << 5u << 5000u << command_ids::kZoomWhole << 0u << 0u << kStandard;
    // Level 5 shows 312 samples: 5000 − 156 = 4844, and level 5 becomes the standard.
    QTest::newRow("set standard") << 5u << 5000u << command_ids::kZoomSetStandard << 5u << 4844u
                                  << 5u;
  }
  void zoomCommands() {
    QFETCH(uint32_t, level);
    QFETCH(uint32_t, cursor);
    QFETCH(int, command);
    QFETCH(uint32_t, newLevel);
    QFETCH(uint32_t, newStart);
    QFETCH(uint32_t, standard);
    SetLevel(level);
    view_->MoveCursor(cursor);
    QVERIFY(view_->RunCommand(command));
    const ViewState s = view_->SaveViewState();
    QCOMPARE(s.zoomLevel, newLevel);
    QCOMPARE(s.windowStart, newStart);
    QCOMPARE(s.standardZoomLevel, standard);
    // Whatever the command, the cursor stays inside the new window.
    QVERIFY(view_->IsVisible(view_->CursorPos()));
    // The default standard level comes back with 32840.
    QVERIFY(view_->RunCommand(command_ids::kZoomResetStandard));
    QCOMPARE(view_->SaveViewState().standardZoomLevel, kStandard);
  }

  // A waveform of no more samples than columns / 8 has no zoom at all.
  void tinyWaveformHasNoZoom() {
    // 100 samples is no more than 933 / 8 = 116, so the table has only the whole level.
    Open(100);
    QCOMPARE(EnabledOf(kZoomIds), IdSet{});
    // A double click on the time scale, which otherwise changes the zoom, leaves level 0.
    DoubleClick(QPoint(500, 10));
    QCOMPARE(view_->SaveViewState().zoomLevel, 0u);
    QCOMPARE(view_->WindowLength(), 100u);
  }

  void cursorCommandsWalkTheHistory() {
    const QList<int> ids = {command_ids::kCursorToTimeMark, command_ids::kCursorToStart,
                            command_ids::kCursorToLatestEdit, command_ids::kCursorStepBack,
                            command_ids::kCursorStepForward};
    QCOMPARE(EnabledOf(ids), IdSet{});
    view_->RecordEdit(100, 200);
    view_->RecordEdit(200, 300);
    view_->RecordEdit(1000, 1100);
    // Recording an edit puts the cursor on the edit's end.
    QCOMPARE(view_->CursorPos(), 1100u);
    QCOMPARE(EnabledOf(ids), (IdSet{command_ids::kCursorToStart, command_ids::kCursorStepBack}));
    // Stepping back visits the edit boundaries from the latest: 1000, 300, then 200, which the
    // first two edits share and which is visited once.
    for (uint32_t expected : {1000u, 300u, 200u}) {
      QVERIFY(view_->RunCommand(command_ids::kCursorStepBack));
      QCOMPARE(view_->CursorPos(), expected);
    }
    QCOMPARE(EnabledOf(ids),
             (IdSet{command_ids::kCursorToStart, command_ids::kCursorToLatestEdit,
                    command_ids::kCursorStepBack, command_ids::kCursorStepForward}));
    // 100 is the earliest boundary, so step back turns off there.
    QVERIFY(view_->RunCommand(command_ids::kCursorStepBack));
    QCOMPARE(view_->CursorPos(), 100u);
    QCOMPARE(EnabledOf(ids), (IdSet{command_ids::kCursorToStart, command_ids::kCursorToLatestEdit,
                                    command_ids::kCursorStepForward}));
    QVERIFY(view_->RunCommand(command_ids::kCursorStepForward));
    QCOMPARE(view_->CursorPos(), 200u);
    // Any other cursor move ends the stepping until the cursor is back on the latest end.
    view_->MoveCursor(5000);
    QCOMPARE(EnabledOf(ids),
             (IdSet{command_ids::kCursorToStart, command_ids::kCursorToLatestEdit}));
    QVERIFY(view_->RunCommand(command_ids::kCursorToLatestEdit));
    QCOMPARE(view_->CursorPos(), 1100u);
    QCOMPARE(EnabledOf(ids), (IdSet{command_ids::kCursorToStart, command_ids::kCursorStepBack}));
    QVERIFY(view_->RunCommand(command_ids::kCursorToStart));
    QCOMPARE(view_->CursorPos(), 0u);
    // Undo takes the last edit out and puts the cursor on its start.
    view_->UndoEdit();
    QCOMPARE(view_->CursorPos(), 1000u);
    QVERIFY(view_->RunCommand(command_ids::kCursorToLatestEdit));
    // After the undo the latest edit is (200, 300), so its end is 300.
    QCOMPARE(view_->CursorPos(), 300u);
  }

  void recordEditWidensTheWindow_data() {
    QTest::addColumn<uint32_t>("start");
    QTest::addColumn<uint32_t>("end");
    QTest::addColumn<uint32_t>("level");
    QTest::addColumn<uint32_t>("windowStart");
    // 10 to 40 already fits the 78-sample window at 0, so nothing changes.
    QTest::newRow("end shown already") << 10u << 40u << kLevels << 0u;
    // 1000 samples need level 3 (1250 samples), whose window then starts at the edit start.
    QTest::newRow("window starts at the edit") << 5000u << 6000u << 3u << 5000u;
    // Starting at 9000 would pass the end, so the start is 10000 − 1250 = 8750.
    QTest::newRow("never past the end") << 9000u << 10000u << 3u << 8750u;
    QTest::newRow("end limited to the count") << 9000u << 20000u << 3u << 8750u;
    // 8900 samples exceed level 1's 5000, so only the whole waveform holds them.
    QTest::newRow("whole waveform") << 100u << 9000u << 0u << 0u;
  }
  void recordEditWidensTheWindow() {
    QFETCH(uint32_t, start);
    QFETCH(uint32_t, end);
    QFETCH(uint32_t, level);
    QFETCH(uint32_t, windowStart);
    SetLevel(kLevels);
    view_->RecordEdit(start, end);
    // The cursor lands on the edit end, capped at the sample count.
    QCOMPARE(view_->CursorPos(), std::min(end, kCount));
    QCOMPARE(view_->SaveViewState().zoomLevel, level);
    QCOMPARE(view_->WindowStart(), windowStart);
    QVERIFY(view_->IsVisible(view_->CursorPos()));
  }

  void timeMarkPlaceMoveRemove() {
    const QList<int> ids = {command_ids::kTimeMarkPlace,
                            command_ids::kTimeMarkPlaceAtStart,
                            command_ids::kTimeMarkPlaceAtLatestEdit,
                            command_ids::kTimeMarkToCursor,
                            command_ids::kTimeMarkToStart,
                            command_ids::kTimeMarkToLatestEdit,
                            command_ids::kTimeMarkDelete,
                            command_ids::kCursorToTimeMark};
    // No edits exist yet, so the latest-edit commands stay off; without a mark, only the two place
    // commands are on.
    QCOMPARE(EnabledOf(ids),
             (IdSet{command_ids::kTimeMarkPlace, command_ids::kTimeMarkPlaceAtStart}));
    view_->MoveCursor(2000);
    QVERIFY(view_->RunCommand(command_ids::kTimeMarkPlace));
    QVERIFY(view_->TimeMarkSet());
    QCOMPARE(view_->TimeMarkPos(), 2000u);
    // Mark and cursor coincide, so the interval is 0.
    QCOMPARE(fields_[info_bar_ids::kInterval], QStringLiteral("0 nS"));
    ExpectSameAsWholeDrawing("time mark placed");
    // With the mark on the cursor, moving the mark to the cursor or the cursor to the mark would
    // change nothing, so both are disabled.
    QCOMPARE(EnabledOf(ids), (IdSet{command_ids::kTimeMarkToStart, command_ids::kTimeMarkDelete}));
    view_->MoveCursor(7000);
    ExpectSameAsWholeDrawing("cursor moved beside the time mark");
    // The mark at 2000 and the cursor at 7000 are 5000 samples × 1 uS apart.
    QCOMPARE(fields_[info_bar_ids::kInterval], QStringLiteral("5.000 mS"));
    QCOMPARE(EnabledOf(ids), (IdSet{command_ids::kTimeMarkToCursor, command_ids::kTimeMarkToStart,
                                    command_ids::kTimeMarkDelete, command_ids::kCursorToTimeMark}));
    QVERIFY(view_->RunCommand(command_ids::kTimeMarkToCursor));
    QCOMPARE(view_->TimeMarkPos(), 7000u);
    ExpectSameAsWholeDrawing("time mark moved to the cursor");
    QVERIFY(view_->RunCommand(command_ids::kTimeMarkToStart));
    QCOMPARE(view_->TimeMarkPos(), 0u);
    QVERIFY(view_->RunCommand(command_ids::kCursorToTimeMark));
    QCOMPARE(view_->CursorPos(), 0u);
    QVERIFY(view_->RunCommand(command_ids::kTimeMarkDelete));
    QVERIFY(!view_->TimeMarkSet());
    QCOMPARE(fields_[info_bar_ids::kTimeMarkTime], QString());
    ExpectSameAsWholeDrawing("time mark removed");
  }

  void timeMarkOutsideTheWindow() {
    SetLevel(kLevels);
    view_->MoveCursor(5000);
    QVERIFY(view_->RunCommand(command_ids::kTimeMarkPlace));
    view_->MoveCursor(8000);
    // At level 7 the window holds 78 samples, so moving the cursor to 8000 scrolls the mark at
    // 5000 out of view.
    QVERIFY(!view_->IsVisible(view_->TimeMarkPos()));
    // Delete needs the mark in view; jumping the cursor to the mark brings it back.
    QVERIFY(!Enabled(command_ids::kTimeMarkDelete));
    QVERIFY(view_->RunCommand(command_ids::kCursorToTimeMark));
    QVERIFY(Enabled(command_ids::kTimeMarkDelete));
    view_->RemoveTimeMark();
    // Placing outside the shown window switches to the whole waveform.
    view_->MoveCursor(8000);
    view_->PlaceTimeMark(100);
    QCOMPARE(view_->SaveViewState().zoomLevel, 0u);
    QCOMPARE(view_->WindowStart(), 0u);
    QVERIFY(view_->IsVisible(100));
    ExpectSameAsWholeDrawing("time mark drawn after switching to the whole");
  }

  void latestEditPlacesTheTimeMark() {
    view_->RecordEdit(300, 400);
    view_->MoveCursor(50);
    QVERIFY(Enabled(command_ids::kTimeMarkPlaceAtLatestEdit));
    QVERIFY(view_->RunCommand(command_ids::kTimeMarkPlaceAtLatestEdit));
    // The mark goes to the edit end, 400.
    QCOMPARE(view_->TimeMarkPos(), 400u);
    QVERIFY(view_->RunCommand(command_ids::kTimeMarkToStart));
    QVERIFY(Enabled(command_ids::kTimeMarkToLatestEdit));
    QVERIFY(view_->RunCommand(command_ids::kTimeMarkToLatestEdit));
    QCOMPARE(view_->TimeMarkPos(), 400u);
  }

  void dragScrolls_data() {
    QTest::addColumn<uint32_t>("cursor");
    QTest::addColumn<int>("dragX");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<uint32_t>("windowStart");
    QTest::addColumn<uint32_t>("newCursor");
    // 78 samples over 933 columns scroll by trunc(78 / 932 × 25) = 2 per tick.
    QTest::newRow("past the left edge") << 5000u << 20 << 3 << 4955u << 4955u;
    // 4961 + 6 = 4967, with the cursor on the right edge, 4967 + 78 = 5045.
    QTest::newRow("past the right edge") << 5000u << 1010 << 3 << 4967u << 5045u;
    // The window is already at 0, so it cannot scroll and the cursor stops on sample 0.
    QTest::newRow("left at the start") << 10u << 20 << 3 << 0u << 0u;
    // The start stops at 10000 − 78 = 9922, and the cursor may sit on 10000, the count itself.
    QTest::newRow("right at the end") << 9990u << 1010 << 3 << 9922u << kCount;
    // Inside the plot nothing scrolls. Column 300 of 932 spans maps to 4961 + trunc(300 × 78 /
    // 932) = 4961 + 25 = 4986.
    QTest::newRow("inside the plot") << 5000u << 62 + 300 << 2 << 4961u << 4986u;
  }
  void dragScrolls() {
    QFETCH(uint32_t, cursor);
    QFETCH(int, dragX);
    QFETCH(int, ticks);
    QFETCH(uint32_t, windowStart);
    QFETCH(uint32_t, newCursor);
    SetLevel(kLevels);
    view_->MoveCursor(cursor);
    const int x = CursorColumn();
    // Pressing 2 px right of the cursor line still grabs it.
    Mouse(QEvent::MouseButtonPress, QPoint(x + 2, 300), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(view_->Dragging());
    QVERIFY(view_->DragTimer().isActive());
    QCOMPARE(view_->DragTimer().interval(), 10);
    Mouse(QEvent::MouseMove, QPoint(dragX, 300), Qt::NoButton, Qt::LeftButton);
    // Ticks are driven by hand rather than by waiting for the 10 ms timer.
    for (int i = 0; i < ticks; ++i) view_->DragTick();
    QCOMPARE(view_->WindowStart(), windowStart);
    QCOMPARE(view_->CursorPos(), newCursor);
    ExpectSameAsWholeDrawing("dragged cursor");
    Mouse(QEvent::MouseButtonRelease, QPoint(dragX, 300), Qt::LeftButton, Qt::NoButton);
    QVERIFY(!view_->Dragging());
    QVERIFY(!view_->DragTimer().isActive());
    // A tick after release must not move the cursor.
    view_->DragTick();
    QCOMPARE(view_->CursorPos(), newCursor);
  }

  void pressAwayFromTheCursorDoesNotDrag() {
    view_->MoveCursor(5000);
    // 3 px off the line is too far to grab it.
    Mouse(QEvent::MouseButtonPress, QPoint(CursorColumn() + 3, 300), Qt::LeftButton,
          Qt::LeftButton);
    QVERIFY(!view_->Dragging());
    // The marker square is a handle too.
    Mouse(QEvent::MouseButtonPress, QPoint(CursorColumn() + 5, 30), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(view_->Dragging());
  }

  void doubleClicks() {
    // On the plot: the cursor jumps to the column, with no recentring.
    DoubleClick(QPoint(62 + 466, 300));
    QCOMPARE(view_->CursorPos(), 4995u);
    ExpectSameAsWholeDrawing("cursor moved by a double click");
    // On the time scale: standard zoom and the whole waveform in turn.
    DoubleClick(QPoint(300, 20));
    QCOMPARE(view_->SaveViewState().zoomLevel, kStandard);
    // y = 20 and y = 5 fall in different bands of the time scale: the first gives the standard
    // level, the second the whole waveform.
    DoubleClick(QPoint(300, 5));
    QCOMPARE(view_->SaveViewState().zoomLevel, 0u);
    // On the cursor marker: a time mark; on the time mark's marker: it goes again.
    DoubleClick(QPoint(CursorColumn(), 30));
    QVERIFY(view_->TimeMarkSet());
    QCOMPARE(view_->TimeMarkPos(), 4995u);
    view_->MoveCursor(0);
    // Double clicking 5 px left of the mark column at y = 40 hits the time mark's marker.
    DoubleClick(QPoint(view_->SaveViewState().timeMarkColumn - 5, 40));
    QVERIFY(!view_->TimeMarkSet());
    ExpectSameAsWholeDrawing("time mark removed by a double click");
  }

  void mouseCursorInterval() {
    view_->MoveCursor(1000);
    Mouse(QEvent::MouseMove, QPoint(62 + 466, 300), Qt::NoButton, Qt::NoButton);
    // The mouse sits on sample 4995 (the double-click column) with the cursor at 1000: 3995 × 1
    // uS.
    QCOMPARE(fields_[info_bar_ids::kMouseInterval], QStringLiteral("3.995 mS"));
    Mouse(QEvent::MouseMove, QPoint(62, 300), Qt::NoButton, Qt::NoButton);
    // Column 62 is sample 0: 0 − 1000 samples.
    QCOMPARE(fields_[info_bar_ids::kMouseInterval], QStringLiteral("-1.000 mS"));
    // Outside the plot's columns the field keeps its text.
    Mouse(QEvent::MouseMove, QPoint(30, 300), Qt::NoButton, Qt::NoButton);
    QCOMPARE(fields_[info_bar_ids::kMouseInterval], QStringLiteral("-1.000 mS"));
  }

  void hitTests() {
    view_->MoveCursor(5000);
    const int c = CursorColumn();
    QVERIFY(view_->HitPlotArea(Global(500, 300)));
    QVERIFY(!view_->HitPlotArea(Global(500, 50)));
    // The cursor marker spans c − 5 to c + 5 across and at least y = 24 to 34; c + 6 misses.
    QVERIFY(view_->HitCursorMarker(Global(c - 5, 24)));
    QVERIFY(view_->HitCursorMarker(Global(c + 5, 34)));
    QVERIFY(!view_->HitCursorMarker(Global(c + 6, 30)));
    // Before a mark is placed, the same point hits no time-mark marker.
    QVERIFY(!view_->HitTimeMarkMarker(Global(c, 40)));
    view_->PlaceTimeMark(5000);
    QVERIFY(view_->HitTimeMarkMarker(Global(c, 40)));
    // The time bands cover y = 0 to 21.
    QVERIFY(view_->HitTimeBands(Global(10, 0)));
    QVERIFY(view_->HitTimeBands(Global(10, 21)));
    QVERIFY(!view_->HitTimeBands(Global(10, 22)));
  }
};

QTEST_MAIN(ViewCommandsTest)
#include "view_commands_test.moc"
