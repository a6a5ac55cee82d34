/*
 * Accepts hand-over connections on the listening server's socket and carries each one through its
 * HandOverConnection, one step each time it becomes readable or its deadline timer fires. Each
 * live connection is kept in pending_ under its descriptor. A confirmed connection's path goes to
 * open_, and a dropped one is discarded.
 */
#include "gui/app/HandOverReceiver.h"

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>

#include "app/HandOverMessage.h"

namespace zel {

struct HandOverReceiver::Pending {
  std::unique_ptr<HandOverConnection> connection;
  std::unique_ptr<QSocketNotifier> readable;
  std::unique_ptr<QTimer> deadline;
};

HandOverReceiver::HandOverReceiver(std::unique_ptr<HandOverServer> server, OpenRequest open,
                                   QObject* parent)
    : QObject(parent),
      server_(std::move(server)),
      open_(std::move(open)),
      listening_(new QSocketNotifier(server_->Descriptor(), QSocketNotifier::Read, this)) {
  connect(listening_, &QSocketNotifier::activated, this, &HandOverReceiver::AcceptWaiting);
}

HandOverReceiver::~HandOverReceiver() = default;

void HandOverReceiver::AcceptWaiting() {
  // Accepts until the server returns a negative descriptor, so one activation of the listening
  // notifier takes in every connection that is waiting.
  for (int fd = server_->Accept(); fd >= 0; fd = server_->Accept()) {
    auto pending = std::make_unique<Pending>();
    pending->connection = std::make_unique<HandOverConnection>(fd, HandOverClockNow());
    pending->readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(pending->readable.get(), &QSocketNotifier::activated, this,
            [this, fd] { Advance(fd, false); });
    pending->deadline = std::make_unique<QTimer>();
    pending->deadline->setSingleShot(true);
    const int64_t left = pending->connection->Deadline() - HandOverClockNow();
    // The time left is divided by 1'000'000, clamped at zero and increased by one. For example,
    // 2'500'000 gives 3, and a deadline that has already passed still fires after 1.
    pending->deadline->start(int(std::max<int64_t>(0, left / 1'000'000) + 1));
    connect(pending->deadline.get(), &QTimer::timeout, this, [this, fd] { Advance(fd, true); });
    pending_[fd] = std::move(pending);
    // This first step runs at once, because data may already be waiting before the notifier ever
    // reports it.
    Advance(fd, false);
  }
}

void HandOverReceiver::Advance(int fd, bool timedOut) {
  const auto found = pending_.find(fd);
  // A timer or notifier that fires after its entry is gone finds nothing and does nothing.
  if (found == pending_.end()) return;
  HandOverConnection& connection = *found->second->connection;
  const HandOverConnection::State state = timedOut ? connection.OnTimeout(HandOverClockNow())
                                                   : connection.OnReadable(HandOverClockNow());
  if (state != HandOverConnection::State::kConfirmed &&
      state != HandOverConnection::State::kDropped) {
    return;
  }
  // The path is copied because the connection is destroyed with its entry.
  const std::string path = connection.Path();
  // The notifier must be off before its descriptor is gone; the entry goes after this call.
  found->second->readable->setEnabled(false);
  std::unique_ptr<Pending> done = std::move(found->second);
  pending_.erase(found);
  // Destruction of the entry is deferred to the next turn of the event loop, because Advance may
  // be running inside a signal of this entry's own notifier or timer.
  QTimer::singleShot(0, this, [done = std::shared_ptr<Pending>(std::move(done))] {});
  // open_ runs last, after the entry has been removed, so a nested event loop inside it cannot
  // reach this connection again.
  if (state == HandOverConnection::State::kConfirmed) open_(path);
}

}  // namespace zel
