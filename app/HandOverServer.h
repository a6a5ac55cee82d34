#pragma once

#include <string>

namespace zel {

// The running copy's end of the hand-over: a local stream socket "<name>.socket" beside the
// instance lock, in the same folder with the same checks (a folder only this user can change,
// a socket this user owns, readable and writable by this user alone). Only the holder of the
// instance lock listens, so it may remove a socket a copy that ended left behind.
class HandOverServer {
 public:
  HandOverServer(const std::string& name, const std::string& folder);
  ~HandOverServer();
  HandOverServer(const HandOverServer&) = delete;
  HandOverServer& operator=(const HandOverServer&) = delete;

  // Binds and listens (non-blocking). Empty on success, else why the socket cannot be used.
  std::string Listen();
  bool Listening() const { return fd_ >= 0; }
  // The listening socket, for the caller's event loop to watch; -1 when not listening.
  int Descriptor() const { return fd_; }
  // The next waiting connection (non-blocking), or -1 when none waits. A connection from
  // another user is closed unread.
  int Accept();
  const std::string& SocketPath() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

// "<folder>/<name>.socket", beside "<folder>/<name>.lock".
std::string HandOverSocketPath(const std::string& name, const std::string& folder);

}  // namespace zel
