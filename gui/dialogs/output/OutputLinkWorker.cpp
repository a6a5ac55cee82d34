#include "gui/dialogs/output/OutputLinkWorker.h"

namespace zel {

OutputLinkWorker::OutputLinkWorker(std::unique_ptr<InstrumentLink> link)
    : session_(std::move(link)) {
  qRegisterMetaType<zel::OutputResult>();
  thread_.setObjectName(QStringLiteral("QDM-359 link"));
}

OutputLinkWorker::~OutputLinkWorker() {
  Finish();
}

void OutputLinkWorker::Start() {
  moveToThread(&thread_);
  thread_.start();
}

void OutputLinkWorker::Post(const OutputRequest& request) {
  QMetaObject::invokeMethod(
      this, [this, request] { Run(request); }, Qt::QueuedConnection);
}

void OutputLinkWorker::Run(const OutputRequest& request) {
  const OutputResult result =
      RunOutputRequest(session_, request, [this](uint32_t sent, uint32_t total) {
        emit blockProgress(sent, total);
        return !ending_.load();
      });
  emit resultReady(result);
}

bool OutputLinkWorker::Finish() {
  // The session is read here only once the thread has ended.
  if (finished_) return session_.TransferEnded();
  finished_ = true;
  ending_ = true;
  if (thread_.isRunning()) {
    // Behind every queued request, so the link is never closed under one of them.
    QMetaObject::invokeMethod(
        this,
        [this] {
          session_.Close();
          thread_.quit();
        },
        Qt::QueuedConnection);
    thread_.wait();
  } else {
    session_.Close();
  }
  return session_.TransferEnded();
}

}  // namespace zel
