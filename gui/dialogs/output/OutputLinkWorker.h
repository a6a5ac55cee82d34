#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>

#include "instrument/InstrumentLink.h"
#include "instrument/OutputRequest.h"
#include "instrument/OutputSession.h"

namespace zel {

// The thread that owns the output window's link to its instrument: every call that can wait
// on the USB link runs here, one request after another, so the window's own thread never
// waits. Requests go in with Post; results and a transfer's progress come back as queued
// signals, in the order the requests were made.
class OutputLinkWorker : public QObject {
  Q_OBJECT

 public:
  // Takes the link to the window's instrument; only the worker's thread uses it once started.
  explicit OutputLinkWorker(std::unique_ptr<InstrumentLink> link);
  // Finishes first if still running.
  ~OutputLinkWorker() override;

  // Takes the transfer's code buffer before the thread starts; false when the heap refuses.
  bool AllocateCodeBuffer() { return session_.AllocateCodeBuffer(); }
  void Start();

  // Queues a request behind those already made. A transfer's samples must stay untouched
  // until its result has come back.
  void Post(const OutputRequest& request);

  // Ends a transfer under way at its next piece of the block and stops taking requests: the
  // requests already queued run, the link is reset if a block was cut short, the device is
  // closed and the thread ends. Returns once all that is done; true when a transfer was
  // ended part way.
  bool Finish();

 signals:
  void resultReady(const zel::OutputResult& result);
  // Bytes of the sample block sent so far, of `total`.
  void blockProgress(quint32 sent, quint32 total);

 private:
  void Run(const OutputRequest& request);

  QThread thread_;
  OutputSession session_;  // used on the worker thread only, once it runs
  std::atomic<bool> ending_ = false;
  bool finished_ = false;
};

}  // namespace zel

Q_DECLARE_METATYPE(zel::OutputResult)
