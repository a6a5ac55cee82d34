/*
 * Checks the notices a CTAMDoc sends its subscribers. Each notice carries its cause and kind, the
 * changed samples, a span, and flags for what it touched. Listeners see the document already
 * changed, and a Subscription ends when it leaves scope, is moved from or assigned over, is ended
 * during delivery, or outlives its notifier. Describe turns each notice into one comparable line,
 * and the fixture collects those lines. Told hands them over and empties the list, so every case
 * starts from nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/CTAMDoc.h"
#include "model/DocumentEdit.h"

namespace zel {
namespace {

// A change as one line: cause, kind, changed samples, span and the flags that are set.
std::string Describe(const DocumentChange& c) {
  // Indexed by the cause's integer value, so this order must follow the ChangeCause enumerators.
  static const char* const kCauses[] = {"edit", "undo", "redo", "replaced", "output", "saved"};
  std::string text = kCauses[static_cast<int>(c.cause)];
  text += c.kind == EditKind::Timing ? " timing" : " samples";
  text += " [" + std::to_string(c.samples.start) + "," + std::to_string(c.samples.end) + ")";
  text += " span [" + std::to_string(c.span.start) + "," + std::to_string(c.span.end) + ")";
  if (c.timing) text += " T";
  if (c.outputSettings) text += " O";
  if (c.history) text += " H";
  if (c.fileState) text += " F";
  return text;
}

class DocumentChangeTest : public ::testing::Test {
 public:
  // The subscription is made after NewWaveform, so the fixture's own first waveform is never
  // heard.
  DocumentChangeTest() : clock_(1765000000), doc_(clock_) {
    doc_.NewWaveform(100, 1000);
    subscription_ =
        doc_.Subscribe([this](const DocumentChange& c) { told_.push_back(Describe(c)); });
  }
  // An edit that writes value into samples start … end - 1.
  void Write(uint32_t start, uint32_t end, double value, std::optional<EditRange> span = {}) {
    DocumentEdit edit(doc_);
    for (uint32_t i = start; i < end; ++i) edit.Samples()[i] = value;
    edit.Commit(span);
  }
  // Returns the collected lines and leaves the list empty for the next step.
  std::vector<std::string> Told() { return std::exchange(told_, {}); }

 protected:
  FixedClock clock_;
  CTAMDoc doc_;
  std::vector<std::string> told_;
  // Declared last, so it is destroyed first and ends before told_, which its lambda writes into,
  // goes away.
  ChangeNotifier::Subscription subscription_;
};

struct ChangeCase {
  const char* name;
  std::function<void(DocumentChangeTest&, CTAMDoc&)> act;
  std::vector<std::string> told;
};

TEST_F(DocumentChangeTest, EachChangeTellsWhatItTouched) {
  // When nothing changes, the changed-samples range is empty and sits at the sample count,
  // [1000,1000), and the span follows it because none was given.
  const ChangeCase cases[] = {
      {"dialog edit names its stretch",
       [](auto& t, auto&) {
         // The dialog's span [100,150) is reported as given, while the samples part still names
         // only the ten samples written.
         t.Write(100, 110, 1.0, EditRange{100, 150});
       },
       {"edit samples [100,110) span [100,150) H F"}},
      {"edit without a span gives the changed samples",
       [](auto& t, auto&) { t.Write(5, 8, 2.0); },
       {"edit samples [5,8) span [5,8) H F"}},
      {"edit that changes nothing is still an edit",
       [](auto& t, auto&) { t.Write(5, 8, 0.0); },
       {"edit samples [1000,1000) span [1000,1000) H F"}},
      {"undo and redo of samples",
       [](auto& t, auto& doc) {
         // Told() drops the write's own notice so that only undo and redo are compared. Undo
         // reports an empty span, and redo hands back the span given at commit.
         t.Write(10, 20, 1.0, EditRange{10, 30});
         t.Told();
         doc.Undo();
         doc.Redo();
       },
       {"undo samples [10,20) span [0,0) H F", "redo samples [10,20) span [10,30) H F"}},
      {"total-time change, its undo and redo",
       [](auto& t, auto& doc) {
         // Samples 990 … 999 are made nonzero, so the cut at 995 loses data. The grow back to 1000
         // is then reported as timing [995,1000), the stretch it refills.
         t.Write(990, 1000, 1.0);
         doc.ChangeTotalTime(100, 995);
         t.Told();
         doc.ChangeTotalTime(100, 1000);  // zero-fills what the shorter waveform cut off
         doc.Undo();
         doc.Redo();
       },
       {"edit timing [995,1000) span [0,1000) T H F", "undo timing [995,1000) span [0,0) T H F",
        "redo timing [995,1000) span [0,1000) T H F"}},
      {"refused total-time change tells nothing",
       [](auto&, auto& doc) { doc.ChangeTotalTime(100, MaxSamples + 1); },
       {}},
      {"nothing to undo or redo tells nothing",
       [](auto&, auto& doc) {
         doc.Undo();
         doc.Redo();
       },
       {}},
      {"range and output settings, only when they change",
       [](auto&, auto& doc) {
         // A repeat of the same range or the same settings sends nothing. The three notices come
         // from the first range change, the repeat-count change and the saved settings.
         doc.SetOutputRange(1);
         doc.SetOutputRange(1);
         OutputSettings s = doc.OutputSettings();
         doc.SetOutputSettings(s);
         s.repeatCount = 7;
         doc.SetOutputSettings(s);
         doc.SetSavedOutputSettings(s);
       },
       {"output samples [0,0) span [0,0) O F", "output samples [0,0) span [0,0) O F",
        "output samples [0,0) span [0,0) O F"}},
      {"save", [](auto&, auto& doc) { doc.MarkSaved(); }, {"saved samples [0,0) span [0,0) F"}},
      {"new waveform replaces everything",
       [](auto&, auto& doc) { doc.NewWaveform(200, 50); },
       {"replaced samples [0,50) span [0,0) T O H F"}},
      {"opened file replaces everything",
       [](auto&, auto& doc) {
         // Both kinds of file load replace everything, so each sends one notice with all four
         // flags.
         DocumentHeader h;
         h.samplingTime100 = 1;
         h.sampleCount = 3;
         const double samples[] = {1, 2, 3};
         doc.LoadFromFile(h, OutputSettings{}, CreationSettings{}, samples);
         doc.LoadBasicFromFile(h, OutputSettings{}, samples);
       },
       {"replaced samples [0,3) span [0,0) T O H F", "replaced samples [0,3) span [0,0) T O H F"}},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a fresh waveform with the notices drained.
    ASSERT_TRUE(doc_.NewWaveform(100, 1000));
    Told();
    c.act(*this, doc_);
    EXPECT_EQ(Told(), c.told);
  }
}

// By the time a subscriber hears of a change, the document already reads as after it.
TEST_F(DocumentChangeTest, SubscribersSeeTheDocumentAfterTheChange) {
  std::vector<std::string> seen;
  auto watcher = doc_.Subscribe([&](const DocumentChange&) {
    // Each line gives the sample count, the edit count, u and r for undo and redo being available,
    // m when modified, and sample 0.
    seen.push_back(std::to_string(doc_.SampleCount()) + " " + std::to_string(doc_.EditCount()) +
                   (doc_.UndoAvailable() ? " u" : "") + (doc_.RedoAvailable() ? " r" : "") +
                   (doc_.IsModified() ? " m" : "") + " " + std::to_string(doc_.Samples()[0]));
  });
  Write(0, 1, 4.0);
  doc_.ChangeTotalTime(100, 500);
  doc_.Undo();
  doc_.Undo();
  doc_.Redo();
  doc_.MarkSaved();
  // The second undo reaches the opened state: count 0, nothing left to undo, not modified, and
  // sample 0 back at 0. The last MarkSaved drops only the m.
  EXPECT_EQ(seen, (std::vector<std::string>{"1000 1 u m 4.000000", "500 2 u m 4.000000",
                                            "1000 1 u r m 4.000000", "1000 0 r 0.000000",
                                            "1000 1 u r m 4.000000", "1000 1 u r 4.000000"}));
}

TEST_F(DocumentChangeTest, SubscriptionsEndWithTheirObjects) {
  int first = 0;
  int second = 0;
  {
    // a hears all three writes inside the scope. b, then moved, hears only the first two, because
    // it is ended before the third.
    auto a = doc_.Subscribe([&](const DocumentChange&) { ++first; });
    auto b = doc_.Subscribe([&](const DocumentChange&) { ++second; });
    Write(0, 1, 1.0);
    ChangeNotifier::Subscription moved = std::move(b);
    // A moved-from subscription is no longer active; only the object it moved to still listens.
    EXPECT_FALSE(b.Active());
    EXPECT_TRUE(moved.Active());
    Write(0, 1, 2.0);
    moved = ChangeNotifier::Subscription();  // assigning over a subscription ends it
    Write(0, 1, 3.0);
  }
  Write(0, 1, 4.0);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 2);
}

// A listener that ends subscriptions (its own or a later one's) or subscribes while it is
// told: those ended hear nothing more, the new one hears from the next change on.
TEST_F(DocumentChangeTest, ListenersMayChangeTheSubscriptionsWhileTold) {
  std::string heard;
  ChangeNotifier::Subscription later;
  ChangeNotifier::Subscription added;
  // self was subscribed first, so it runs first on the first write. It ends itself and ends later
  // before later is told, and the subscription it adds is not told of that change. The second
  // write reaches only the added one, giving "sa".
  ChangeNotifier::Subscription self = doc_.Subscribe([&](const DocumentChange&) {
    heard += "s";
    self.End();
    later.End();
    added = doc_.Subscribe([&](const DocumentChange&) { heard += "a"; });
  });
  later = doc_.Subscribe([&](const DocumentChange&) { heard += "l"; });
  Write(0, 1, 1.0);
  Write(0, 1, 2.0);
  EXPECT_EQ(heard, "sa");
}

// Once the notifier is gone the subscription reports inactive, and End on it is still allowed.
TEST(ChangeNotifierTest, ASubscriptionMayOutliveItsNotifier) {
  ChangeNotifier::Subscription subscription;
  {
    ChangeNotifier notifier;
    subscription = notifier.Subscribe([](const DocumentChange&) {});
    EXPECT_TRUE(subscription.Active());
  }
  EXPECT_FALSE(subscription.Active());
  subscription.End();
}

}  // namespace
}  // namespace zel
