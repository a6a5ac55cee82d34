#include <gtest/gtest.h>

#include <limits>

#include "model/TimePosition.h"

namespace zel {
namespace {

// 1000 samples of 1 uS, cursor at 500 (500 uS), time mark at 200 (200 uS); the end point is
// 1 mS.
TimePositionRequest Request(bool endPointAccepted) {
  TimePositionRequest r;
  r.samplingTime = 1000;
  r.sampleCount = 1000;
  r.cursorPos = 500;
  r.timeMarkPos = 200;
  r.endPointAccepted = endPointAccepted;
  return r;
}

TEST(TimePosition, TypedTimeFromEachReference) {
  struct Case {
    int32_t reference;
    const char* text;
    TimeUnit unit;
    int64_t result;
    std::array<std::string, 4> texts;
  };
  const Case cases[] = {
      {kFromStart,
       "400",
       TimeUnit::kMicroSeconds,
       400000,
       {"400 uS", "-100 uS", "200 uS", "-600 uS"}},
      {kFromCursor,
       "-100",
       TimeUnit::kMicroSeconds,
       400000,
       {"400 uS", "-100 uS", "200 uS", "-600 uS"}},
      {kFromTimeMark,
       "0.3",
       TimeUnit::kMilliSeconds,
       500000,
       {"500 uS", "0 nS", "300 uS", "-500 uS"}},
      {kFromEnd, "-1", TimeUnit::kMilliSeconds, 0, {"0 nS", "-500 uS", "-200 uS", "-1 mS"}},
      {kFromStart,
       "1.5",
       TimeUnit::kMicroSeconds,
       1500,
       {"1.5 uS", "-498.5 uS", "-198.5 uS", "-998.5 uS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TimePositionEntry e =
        EvaluateTimePosition(Request(true), true, c.reference, c.text, c.unit);
    EXPECT_TRUE(e.valid);
    EXPECT_TRUE(e.acceptable);
    EXPECT_EQ(e.resultTime, c.result);
    EXPECT_EQ(e.texts, c.texts);
  }
  // A time between two samples selects the earlier one.
  EXPECT_EQ(PositionAtTime(1500, 1000), 1u);
  EXPECT_EQ(PositionAtTime(400000, 1000), 400u);
}

// The end point names a position on the waveform, but only callers that accept it may take
// it; anything before the start or after the end names nothing.
TEST(TimePosition, EndPointAndOutsideTimes) {
  const TimePositionEntry cursor =
      EvaluateTimePosition(Request(true), true, kFromEnd, "0", TimeUnit::kNanoSeconds);
  EXPECT_TRUE(cursor.valid);
  EXPECT_TRUE(cursor.acceptable);
  EXPECT_EQ(PositionAtTime(cursor.resultTime, 1000), 1000u);

  const TimePositionEntry mark =
      EvaluateTimePosition(Request(false), true, kFromEnd, "0", TimeUnit::kNanoSeconds);
  EXPECT_TRUE(mark.valid);
  EXPECT_FALSE(mark.acceptable);
  EXPECT_EQ(mark.texts[0], "1 mS");

  struct Case {
    int32_t reference;
    const char* text;
    TimeUnit unit;
  };
  const Case outside[] = {
      {kFromStart, "-1", TimeUnit::kNanoSeconds},
      {kFromCursor, "501", TimeUnit::kMicroSeconds},
      {kFromEnd, "1", TimeUnit::kNanoSeconds},
      {kFromTimeMark, "-201", TimeUnit::kMicroSeconds},
      {kFromStart, "abc", TimeUnit::kNanoSeconds},
      {kFromStart, "1", TimeUnit::kNone},
      {kFromCursor, "9223372036854775807", TimeUnit::kNanoSeconds},
      {kFromCursor, "-99999999999999999999", TimeUnit::kSeconds},
  };
  for (const Case& c : outside) {
    SCOPED_TRACE(c.text);
    const TimePositionEntry e =
        EvaluateTimePosition(Request(true), true, c.reference, c.text, c.unit);
    EXPECT_EQ(e, TimePositionEntry{});
  }
}

// Without the time-mark reference its text stays empty; the other three are still written.
TEST(TimePosition, TimeMarkNotOffered) {
  const TimePositionEntry e =
      EvaluateTimePosition(Request(false), false, kFromStart, "10", TimeUnit::kMicroSeconds);
  EXPECT_TRUE(e.acceptable);
  EXPECT_EQ(e.texts, (std::array<std::string, 4>{"10 uS", "-490 uS", "", "-990 uS"}));
}

}  // namespace
}  // namespace zel
