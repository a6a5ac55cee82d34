// The view's window-free arithmetic: the ring of edit positions and the automatic
// scrolling step of a dragged cursor.
#include <QTest>
#include <vector>

#include "ui/ViewGeometry.h"
#include "ui/ViewHistory.h"

using namespace zel;

namespace {

// ViewHistory is rebuilt by every History() call, and the tests read state and pushedStart
// afterwards. Everything that must last between calls therefore lives in these two members, which
// ViewHistory updates in place.
struct Ring {
  ViewState state;
  bool pushedStart = true;
  Ring() { ClearHistory(state); }
  ViewHistory History() { return ViewHistory(state, pushedStart); }
  // The kept entries from the oldest to the newest.
  std::vector<uint32_t> Entries() const {
    std::vector<uint32_t> out;
    if (state.historyEmpty) return out;
    for (uint32_t i = state.historyHead; i != state.historyWrite;
         i = (i + 1) % ViewState::kHistorySize)
      out.push_back(state.history[i]);
    return out;
  }
};

using Edits = std::vector<std::pair<uint32_t, uint32_t>>;
using Positions = std::vector<uint32_t>;

}  // namespace

// Lets the edit and position lists be QTest data columns.
Q_DECLARE_METATYPE(Edits)
Q_DECLARE_METATYPE(Positions)

class ViewHistoryTest : public QObject {
  Q_OBJECT

 private slots:
  // An edit whose start equals the last recorded end pushes only its end and leaves pushedStart
  // false; any other edit pushes both. A zero-length edit at the last end still pushes its end
  // again, so 20 appears twice.
  void recordEdit_data() {
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<Positions>("entries");
    QTest::addColumn<bool>("pushedStart");
    QTest::newRow("first edit") << Edits{{10, 20}} << Positions{10, 20} << true;
    QTest::newRow("edit continuing at the last end")
        << Edits{{10, 20}, {20, 30}} << Positions{10, 20, 30} << false;
    QTest::newRow("edit elsewhere") << Edits{{10, 20}, {5, 8}} << Positions{10, 20, 5, 8} << true;
    QTest::newRow("zero-length edit at the last end")
        << Edits{{10, 20}, {20, 20}} << Positions{10, 20, 20} << false;
  }
  // After any edit the reader stands on the newest entry, so stepping is on, back is possible and
  // forward is not.
  void recordEdit() {
    QFETCH(Edits, edits);
    QFETCH(Positions, entries);
    QFETCH(bool, pushedStart);
    Ring ring;
    for (auto [start, end] : edits) ring.History().RecordEdit(start, end);
    QCOMPARE(ring.Entries(), entries);
    QCOMPARE(ring.pushedStart, pushedStart);
    QCOMPARE(ring.History().LatestEntry(), entries.back());
    QCOMPARE(ring.state.canStepBack, uint8_t{1});
    QCOMPARE(ring.state.canStepForward, uint8_t{0});
    QCOMPARE(ring.state.stepping, uint8_t{1});
  }

  // The entries are 10, 20, 30, 40, 50. The first StepBack leaves 50 for 40, and stepping forward
  // returns to 50, where forward stops.
  void stepsBackAndForthBetweenTheEnds() {
    Ring ring;
    for (auto [start, end] : Edits{{10, 20}, {20, 30}, {40, 50}})
      ring.History().RecordEdit(start, end);
    ViewHistory h = ring.History();
    QCOMPARE(h.StepBack(), 40u);
    QCOMPARE(h.StepBack(), 30u);
    QCOMPARE(h.StepBack(), 20u);
    QCOMPARE(ring.state.canStepBack, uint8_t{1});
    QCOMPARE(h.StepBack(), 10u);
    QCOMPARE(ring.state.canStepBack, uint8_t{0});
    QCOMPARE(h.StepForward(), 20u);
    QCOMPARE(h.StepForward(), 30u);
    QCOMPARE(ring.state.canStepForward, uint8_t{1});
    QCOMPARE(h.StepForward(), 40u);
    QCOMPARE(h.StepForward(), 50u);
    QCOMPARE(ring.state.canStepForward, uint8_t{0});
    QCOMPARE(ring.state.canStepBack, uint8_t{1});
  }

  // The ring has 128 slots: the newest 127 positions stay, and stepping back stops at the
  // oldest of them.
  void oldestEntriesAreOverwritten() {
    // No edit continues the previous one (each end is odd and the next start even), so 200
    // positions are pushed. The newest is 2 × 99 + 1001 = 1199, and the oldest kept is 1199 − 126
    // = 1073.
    Ring ring;
    for (uint32_t k = 0; k < 100; ++k) ring.History().RecordEdit(2 * k + 1000, 2 * k + 1001);
    const Positions entries = ring.Entries();
    QCOMPARE(entries.size(), std::size_t{127});
    QCOMPARE(entries.front(), 1073u);
    QCOMPARE(entries.back(), 1199u);
    ViewHistory h = ring.History();
    uint32_t last = 0;
    for (int i = 0; i < 126; ++i) last = h.StepBack();
    QCOMPARE(last, 1073u);
    QCOMPARE(ring.state.canStepBack, uint8_t{0});
  }

  // Two edits leave 10, 20, 30, and two steps back put the reader on 10. The cursor is then
  // compared with the latest end, 30.
  void cursorOffLatest_data() {
    QTest::addColumn<bool>("empty");
    QTest::addColumn<uint32_t>("cursor");
    QTest::addColumn<bool>("off");
    QTest::addColumn<uint8_t>("stepping");
    QTest::newRow("no history") << true << 0u << false << uint8_t{0};
    QTest::newRow("on the latest end") << false << 30u << false << uint8_t{1};
    QTest::newRow("elsewhere") << false << 25u << true << uint8_t{0};
  }
  void cursorOffLatest() {
    QFETCH(bool, empty);
    QFETCH(uint32_t, cursor);
    QFETCH(bool, off);
    QFETCH(uint8_t, stepping);
    Ring ring;
    if (!empty) {
      ring.History().RecordEdit(10, 20);
      ring.History().RecordEdit(20, 30);
      ring.History().StepBack();
      ring.History().StepBack();
    }
    ring.state.stepping = 0;
    ring.state.cursorPos = cursor;
    QCOMPARE(ring.History().CursorOffLatest(), off);
    QCOMPARE(ring.state.stepping, stepping);
    // Standing on the latest end puts the reader back there.
    if (!empty && !off) QCOMPARE(ring.state.canStepForward, uint8_t{0});
  }

  // UndoEdit removes the newest edit and returns its start. A continued edit shares its start with
  // the previous end, so only its end is dropped.
  void undoEdit_data() {
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<Positions>("undoResults");  // one undo per entry
    QTest::addColumn<Positions>("left");
    QTest::newRow("single edit") << Edits{{10, 20}} << Positions{10} << Positions{};
    QTest::newRow("continued edit keeps the shared position")
        << Edits{{10, 20}, {20, 30}} << Positions{20} << Positions{10, 20};
    QTest::newRow("separate edit drops start and end")
        << Edits{{10, 20}, {40, 50}} << Positions{40} << Positions{10, 20};
    // Repeated undos never step past the oldest entry into free slots.
    QTest::newRow("undo until empty")
        << Edits{{10, 20}, {20, 30}} << Positions{20, 10, 10, 0} << Positions{};
    // With nothing recorded, UndoEdit returns 0.
    QTest::newRow("empty history") << Edits{} << Positions{0} << Positions{};
  }
  void undoEdit() {
    QFETCH(Edits, edits);
    QFETCH(Positions, undoResults);
    QFETCH(Positions, left);
    Ring ring;
    for (auto [start, end] : edits) ring.History().RecordEdit(start, end);
    Positions results;
    for (std::size_t i = 0; i < undoResults.size(); ++i)
      results.push_back(ring.History().UndoEdit());
    QCOMPARE(results, undoResults);
    QCOMPARE(ring.Entries(), left);
    QCOMPARE(ring.state.historyEmpty != 0, left.empty());
    // The ring indices must stay inside the ring even after undos past the oldest entry.
    QVERIFY(ring.state.historyWrite < ViewState::kHistorySize);
    QVERIFY(ring.state.historyHead < ViewState::kHistorySize);
  }

  // x on the left column 62 already scrolls back, but x on the right column 994 does not; only 995
  // and beyond scroll forward. The start is clamped to 0 and to 10000 − length.
  void autoScroll_data() {
    QTest::addColumn<int>("right");
    QTest::addColumn<uint32_t>("length");
    QTest::addColumn<uint32_t>("start");
    QTest::addColumn<int>("x");
    QTest::addColumn<uint32_t>("newStart");
    // 933 columns from 62 to 994: 1000 samples scroll by trunc(1000 / 932 × 25) = 26.
    QTest::newRow("left edge") << 994 << 1000u << 500u << 62 << 474u;
    QTest::newRow("beyond the left") << 994 << 1000u << 500u << -40 << 474u;
    QTest::newRow("stops at the start") << 994 << 1000u << 20u << 62 << 0u;
    QTest::newRow("right of the plot") << 994 << 1000u << 500u << 995 << 526u;
    QTest::newRow("stops at the end") << 994 << 1000u << 8990u << 1200 << 9000u;
    QTest::newRow("inside the plot") << 994 << 1000u << 500u << 994 << 500u;
    // 10 / 932 × 25 truncates to 0, which is raised to the minimum of one sample.
    QTest::newRow("at least one sample") << 994 << 10u << 500u << 0 << 499u;
    // 11 columns: 5 × 25 / 10 = 12 samples, limited to the window of 5.
    QTest::newRow("at most one window") << 72 << 5u << 100u << 0 << 95u;
  }
  void autoScroll() {
    QFETCH(int, right);
    QFETCH(uint32_t, length);
    QFETCH(uint32_t, start);
    QFETCH(int, x);
    QFETCH(uint32_t, newStart);
    // A waveform of 10000 samples, so the end clamp is 10000 − length, for example 9000 for a
    // window of 1000.
    const ViewWindow window{62, right, start, length, 10000};
    QCOMPARE(AutoScrollWindowStart(window, x), newStart);
  }
};

QTEST_MAIN(ViewHistoryTest)
#include "view_history_test.moc"
