#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "import/ExternalConversion.h"

namespace zel {
namespace {

// A plain restatement of the resampling rule, sample by sample, to compare against.
double Expected(const std::vector<double>& v, int64_t e, int64_t t, double a, double o,
                bool linear) {
  const auto k = static_cast<std::size_t>(t / e);
  if (!linear) return v[k] * a + o;
  if (k + 1 == v.size()) return o + a * v[k];
  const double f = static_cast<double>(t - static_cast<int64_t>(k) * e) / e * (v[k + 1] - v[k]);
  return o + a * (v[k] + f);
}

TEST(ExternalConversion, TenValuesOnAFinerGrid) {
  // e = 1 ms, 10 values, s = 100 µs: each value covers 10 output samples.
  const std::vector<double> values = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const ExternalData data{values, 1'000'000};
  for (int32_t interpolation : {0, 1}) {
    ConversionRequest request;
    request.period = 10'000'000;
    request.samplingTime = 100'000;
    request.interpolation = interpolation;
    std::vector<double> out(100, -7.0);
    ASSERT_TRUE(ConvertExternalData(data, request, out));
    for (int i = 0; i < 100; ++i) {
      const double held = i / 10;
      // Linear ramps 0.1 V per sample and holds the last value over its final 10 samples.
      const double ramp = i < 90 ? i * 0.1 : 9.0;
      EXPECT_NEAR(out[i], interpolation == 0 ? held : ramp, 1e-12) << interpolation << " " << i;
    }
  }
}

TEST(ExternalConversion, StartScaleAndDataEnd) {
  const std::vector<double> values = {1.0, -2.0, 4.0, 0.5, 3.0};
  const int64_t e = 3000;  // not a multiple of s: samples land between values
  struct Case {
    int64_t start;
    int64_t period;
    double a, o;
    int32_t interpolation;
  };
  const Case cases[] = {
      {0, 15000, 1.0, 0.0, 0},     {0, 15000, 2.0, -1.0, 1}, {6000, 9000, 0.5, 0.25, 0},
      {4000, 20000, -1.5, 3.0, 1},  // runs 9000 ns past the data: zeros there
      {14000, 2000, 1.0, 0.0, 1},   // inside the last value: held, never read beyond
  };
  for (const auto& c : cases) {
    ConversionRequest request{c.start, c.period, 1000, c.a, c.o, c.interpolation};
    std::vector<double> out(64, -7.0);
    ASSERT_TRUE(ConvertExternalData({values, e}, request, out)) << c.start;
    const int64_t n = c.period / 1000;
    for (int64_t i = 0; i < n; ++i) {
      const int64_t t = c.start + i * 1000;
      const double want = t < 15000 ? Expected(values, e, t, c.a, c.o, c.interpolation == 1) : 0;
      EXPECT_DOUBLE_EQ(out[i], want) << c.start << " " << i;
    }
    EXPECT_EQ(out[n], -7.0);  // nothing written beyond the period
  }
}

TEST(ExternalConversion, RefusedRequests) {
  const std::vector<double> values = {1.0, 2.0};
  const ExternalData data{values, 1000};
  std::vector<double> out(8);
  const ConversionRequest good{0, 2000, 1000, 1.0, 0.0, 0};
  EXPECT_TRUE(ConvertExternalData(data, good, out));
  auto with = [&](auto change) {
    ConversionRequest r = good;
    change(r);
    return ConvertExternalData(data, r, out);
  };
  EXPECT_FALSE(with([](ConversionRequest& r) { r.interpolation = 2; }));
  EXPECT_FALSE(with([](ConversionRequest& r) { r.interpolation = -1; }));
  EXPECT_FALSE(with([](ConversionRequest& r) { r.start = 2000; }));
  EXPECT_FALSE(with([](ConversionRequest& r) { r.start = -1; }));
  EXPECT_FALSE(with([](ConversionRequest& r) { r.period = 9000; }));  // more than out holds
  EXPECT_FALSE(ConvertExternalData({{}, 1000}, good, out));
  EXPECT_FALSE(ConvertExternalData({values, 0}, good, out));
  // A single value converts as without interpolation.
  const std::vector<double> one = {2.5};
  ConversionRequest linear{0, 3000, 1000, 2.0, 1.0, 1};
  ASSERT_TRUE(ConvertExternalData({one, 5000}, linear, out));
  EXPECT_EQ(out[0], 6.0);
  EXPECT_EQ(out[2], 6.0);
}

TEST(ExternalConversion, TotalTimeHoldsAtTheLimit) {
  EXPECT_EQ(ExternalTotalTime(10, 2000), 20000);
  EXPECT_EQ(ExternalTotalTime(0, 2000), 0);
  EXPECT_EQ(ExternalTotalTime(262144, 99'999'999'000'000'000), std::numeric_limits<int64_t>::max());
}

}  // namespace
}  // namespace zel
