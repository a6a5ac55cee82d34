#pragma once

#include <cstdint>
#include <string>

namespace zel {

// One hand-over as the running copy receives it, on an accepted non-blocking connection:
// read the request, refuse one older than the hand-over timeout, accept it, and wait for the
// starting copy's confirmation. Only a confirmed request is acted on; a connection the
// starting copy closed, or one still unconfirmed when its time has run out, is dropped.
class HandOverConnection {
 public:
  enum class State { kReading, kAwaitingConfirmation, kConfirmed, kDropped };

  // Takes over the descriptor; acceptedAt is HandOverClockNow() when it was accepted.
  HandOverConnection(int fd, int64_t acceptedAt);
  ~HandOverConnection();
  HandOverConnection(const HandOverConnection&) = delete;
  HandOverConnection& operator=(const HandOverConnection&) = delete;

  int Descriptor() const { return fd_; }
  // When the starting copy has given up at the latest: after it, an unconfirmed request is
  // dropped (OnTimeout).
  int64_t Deadline() const { return deadline_; }

  // Reads what has arrived and moves on. `now` is HandOverClockNow().
  State OnReadable(int64_t now);
  // The deadline has passed: what arrived before it still counts, anything unconfirmed then
  // is dropped.
  State OnTimeout(int64_t now);

  // The file to open (empty: only raise the window), once confirmed.
  const std::string& Path() const { return path_; }

 private:
  void Drop();

  int fd_;
  int64_t deadline_;
  State state_ = State::kReading;
  std::string received_;
  std::string path_;
};

}  // namespace zel
