#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/HandOverConnection.h"
#include "app/HandOverServer.h"

class QSocketNotifier;
class QTimer;

namespace zel {

// The running copy's side of the hand-over in the window's event loop: watches the socket,
// carries each connection through its exchange without ever blocking, and gives every
// confirmed file to `open` (an empty path: only raise the window).
class HandOverReceiver : public QObject {
  Q_OBJECT

 public:
  using OpenRequest = std::function<void(const std::string& path)>;

  // Takes a listening server.
  HandOverReceiver(std::unique_ptr<HandOverServer> server, OpenRequest open,
                   QObject* parent = nullptr);
  ~HandOverReceiver() override;

 private:
  struct Pending;
  void AcceptWaiting();
  void Advance(int fd, bool timedOut);

  std::unique_ptr<HandOverServer> server_;
  OpenRequest open_;
  QSocketNotifier* listening_;
  std::map<int, std::unique_ptr<Pending>> pending_;
};

}  // namespace zel
