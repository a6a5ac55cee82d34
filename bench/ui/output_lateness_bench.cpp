// How late the window's event loop runs while the output window talks to a slow, silent or
// unplugged instrument: a 5 ms timer's worst lateness, with the link on its own thread (the
// program) against the same link driven from the window's thread (how it blocked before),
// and an idle event loop as the floor. The simulated bus is bound in-process and timed like a
// real link: a silent instrument makes every read wait out its 1000 ms timeout.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "gui/dialogs/output/COutputDlg.h"
#include "instrument/DriverLibrary.h"
#include "instrument/DriverLink.h"
#include "instrument/OutputSession.h"
#include "model/CTAMDoc.h"
#include "simulator/SimulatedDriver.h"

namespace {

using namespace zel;

constexpr int kTickMs = 5;

enum class Bus { Silent, Unplugged, Rate1MBps };

// The simulated bus and the in-process driver library over it.
struct SimulatedBus {
  std::unique_ptr<SimulatedDriver> driver;
  std::shared_ptr<DriverLibrary> library;
};

SimulatedBus Attach(Bus bus) {
  SimulatedDeviceSetup setup;
  switch (bus) {
    case Bus::Silent:
      setup.replyDelayMs = 1;
      setup.faults.silentAfterFrames = 1;
      break;
    case Bus::Unplugged:
      setup.attached = false;
      break;
    case Bus::Rate1MBps:
      setup.linkRate = 1000000;
      break;
  }
  auto driver = std::make_unique<SimulatedDriver>(std::vector<SimulatedDeviceSetup>{setup});
  auto library = DriverLibrary::InProcess(SimulatedDriverEntryPoints(*driver));
  return {std::move(driver), std::move(library)};
}

std::unique_ptr<CTAMDoc> Waveform() {
  auto doc = std::make_unique<CTAMDoc>();
  doc->NewWaveform(100, MaxSamples);
  for (uint32_t i = 0; i < MaxSamples; ++i) doc->Samples()[i] = (i % 1000) * 0.01 - 5.0;
  return doc;
}

// Runs the event loop until `done` (checked on every tick) or `windowMs` has passed and
// returns the worst lateness of a kTickMs timer, in milliseconds.
double WorstLateness(int windowMs, const std::function<bool()>& done = {}) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = clock.nsecsElapsed();
  qint64 worst = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QEventLoop loop;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    worst = std::max(worst, now - last - qint64{kTickMs} * 1000000);
    last = now;
    if (clock.elapsed() >= windowMs || (done && done())) loop.quit();
  });
  tick.start(kTickMs);
  loop.exec();
  return static_cast<double>(worst) / 1e6;
}

void Report(benchmark::State& state, double worstMs) {
  state.counters["worst_late_ms"] = worstMs;
}

// The output window as the output command opens it, messages swallowed.
std::unique_ptr<COutputDlg> OpenWindow(const CTAMDoc& doc,
                                       const std::shared_ptr<DriverLibrary>& library) {
  auto dialog = std::make_unique<COutputDlg>(doc, std::make_unique<DriverLink>(library), QString(),
                                             QString(), QStringLiteral("bench.zel"));
  dialog->SetMessageSink([](const QString&) {});
  dialog->Initialize();
  dialog->show();
  return dialog;
}

void BM_IdleEventLoop(benchmark::State& state) {
  for (auto _ : state) Report(state, WorstLateness(1500));
}
BENCHMARK(BM_IdleEventLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

// The output window open on an instrument that polls silent or unplugged, for 3 s.
void OutputWindowOn(benchmark::State& state, Bus bus) {
  auto simulated = Attach(bus);
  auto doc = Waveform();
  for (auto _ : state) {
    auto dialog = OpenWindow(*doc, simulated.library);
    // The window's first showing (fonts, layout) is not the link's doing.
    WorstLateness(300);
    Report(state, WorstLateness(3000));
    dialog->CloseConnection();
  }
}
void BM_OutputWindow_SilentInstrument(benchmark::State& state) {
  OutputWindowOn(state, Bus::Silent);
}
void BM_OutputWindow_UnpluggedInstrument(benchmark::State& state) {
  OutputWindowOn(state, Bus::Unplugged);
}
BENCHMARK(BM_OutputWindow_SilentInstrument)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutputWindow_UnpluggedInstrument)->Iterations(1)->Unit(benchmark::kMillisecond);

// A 262144-sample transfer at 1 MB/s from the output window, from the click to its answer.
void BM_OutputWindow_Transfer262144At1MBps(benchmark::State& state) {
  auto simulated = Attach(Bus::Rate1MBps);
  auto doc = Waveform();
  for (auto _ : state) {
    auto dialog = OpenWindow(*doc, simulated.library);
    auto* transfer = dialog->findChild<QPushButton*>(QString::number(output_ids::kTransfer));
    WorstLateness(5000, [&] { return transfer->isEnabled() && dialog->Idle(); });
    QTimer::singleShot(0, transfer, &QPushButton::click);
    bool started = false;
    Report(state, WorstLateness(10000, [&] {
             started = started || !dialog->Idle();
             return started && dialog->Idle();
           }));
    dialog->CloseConnection();
  }
}
BENCHMARK(BM_OutputWindow_Transfer262144At1MBps)->Iterations(1)->Unit(benchmark::kMillisecond);

// Yardsticks: the same link driven from the window's own thread, as a poll timer and a
// transfer command did before the link had a thread of its own.
void BM_OnWindowThread_SilentInstrumentPolls(benchmark::State& state) {
  auto simulated = Attach(Bus::Silent);
  for (auto _ : state) {
    OutputSession session(std::make_unique<DriverLink>(simulated.library));
    QTimer poll;
    poll.setSingleShot(true);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      session.Poll(true);
      poll.start(COutputDlg::kPollIntervalMs);
    });
    poll.start(0);
    Report(state, WorstLateness(3000));
  }
}
BENCHMARK(BM_OnWindowThread_SilentInstrumentPolls)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OnWindowThread_Transfer262144At1MBps(benchmark::State& state) {
  auto simulated = Attach(Bus::Rate1MBps);
  auto doc = Waveform();
  for (auto _ : state) {
    OutputSession session(std::make_unique<DriverLink>(simulated.library));
    session.AllocateCodeBuffer();
    session.Open();
    bool done = false;
    QTimer::singleShot(50, [&] {
      session.Transfer(MaxSamples, 1, doc->Samples(), OutputSettings{});
      done = true;
    });
    Report(state, WorstLateness(10000, [&] { return done; }));
  }
}
BENCHMARK(BM_OnWindowThread_Transfer262144At1MBps)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
