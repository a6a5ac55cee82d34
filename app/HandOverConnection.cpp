/*
 * Runs the receiving side of one hand-over as a small state machine driven by the caller's event
 * loop. OnReadable drains the socket, parses the request once, answers kHandOverAccepted, and then
 * looks for kHandOverConfirmed. OnTimeout gives the arrived bytes one last chance and drops
 * anything still unconfirmed. Drop and confirmation both close the descriptor, leaving fd_ at -1.
 */
#include "app/HandOverConnection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "app/HandOverMessage.h"

namespace zel {

HandOverConnection::HandOverConnection(int fd, int64_t acceptedAt)
    : fd_(fd), deadline_(acceptedAt + kHandOverTimeoutNanoseconds) {}

HandOverConnection::~HandOverConnection() {
  if (fd_ >= 0) close(fd_);
}

void HandOverConnection::Drop() {
  state_ = State::kDropped;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

HandOverConnection::State HandOverConnection::OnReadable(int64_t now) {
  if (state_ == State::kConfirmed || state_ == State::kDropped) return state_;
  char buffer[4096];
  for (;;) {
    const ssize_t n = recv(fd_, buffer, sizeof(buffer), 0);
    if (n > 0) {
      received_.append(buffer, std::size_t(n));
      // Stops reading once more is buffered than any valid header plus the longest allowed path;
      // the parse below then rejects it.
      if (received_.size() > kHandOverMaxPath + 128) break;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // The starting copy closed its end: before confirming means it gave up.
    if (state_ != State::kAwaitingConfirmation ||
        received_.substr(0, kHandOverConfirmed.size()) != kHandOverConfirmed) {
      Drop();
      return state_;
    }
    break;
  }
  if (state_ == State::kReading) {
    HandOverRequest request;
    std::size_t used = 0;
    switch (ParseHandOverRequest(received_, request, used)) {
      case HandOverParse::kIncomplete:
        return state_;
      case HandOverParse::kInvalid:
        Drop();
        return state_;
      case HandOverParse::kComplete:
        break;
    }
    // A request that has waited out its time (this copy was stopped, or busy) was already
    // refused to the user; one from the future comes from no copy of ours.
    if (request.sentNanoseconds > now ||
        now - request.sentNanoseconds >= kHandOverTimeoutNanoseconds) {
      Drop();
      return state_;
    }
    // Keeps the later of the acceptance deadline and the request's own expiry.
    deadline_ = std::max(deadline_, request.sentNanoseconds + kHandOverTimeoutNanoseconds);
    // What remains is only what followed the request, so the confirmation check below compares
    // from its start.
    received_.erase(0, used);
    path_ = std::move(request.path);
    // One send is tried, with no retry; a short or failed write drops the connection.
    if (send(fd_, kHandOverAccepted.data(), kHandOverAccepted.size(), MSG_NOSIGNAL) !=
        ssize_t(kHandOverAccepted.size())) {
      Drop();
      return state_;
    }
    state_ = State::kAwaitingConfirmation;
  }
  if (received_.size() >= kHandOverConfirmed.size()) {
    if (received_.substr(0, kHandOverConfirmed.size()) == kHandOverConfirmed) {
      state_ = State::kConfirmed;
      close(fd_);
      fd_ = -1;
    } else {
      Drop();
    }
  }
  return state_;
}

HandOverConnection::State HandOverConnection::OnTimeout(int64_t now) {
  // Reads first, so a confirmation that arrived before the timer fired still counts.
  OnReadable(now);
  if (state_ == State::kReading || state_ == State::kAwaitingConfirmation) Drop();
  return state_;
}

}  // namespace zel
