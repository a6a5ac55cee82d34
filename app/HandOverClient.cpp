/*
 * Connects as the starting copy to a running copy's socket and carries out the request, accept and
 * confirm exchange against one deadline taken when the call began. Before connecting, it checks
 * the socket's folder with FolderProblem and checks the socket's type and owner; after connecting,
 * it checks the peer's user id. WaitFor and SendAll drive the non-blocking socket with poll until
 * that deadline, and Socket closes the descriptor on every return. Failures before the request is
 * sent give kUnavailable, or kNoAnswer when the deadline passes; after that point every failure
 * gives kNoAnswer.
 */
#include "app/HandOverClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "app/FolderSafety.h"

namespace zel {

namespace {

// Closes the socket when the hand-over ends, whichever way.
struct Socket {
  int fd = -1;
  ~Socket() {
    if (fd >= 0) close(fd);
  }
};

// Waits for `events` until the deadline; false when it passed first.
bool WaitFor(int fd, short events, int64_t deadline) {
  for (;;) {
    const int64_t left = deadline - HandOverClockNow();
    if (left <= 0) return false;
    pollfd entry{fd, events, 0};
    // Nanoseconds are rounded up to whole milliseconds, so 1 ns left still waits 1 ms instead of
    // polling with a zero timeout and spinning until the deadline.
    const int ready = poll(&entry, 1, int((left + 999'999) / 1'000'000));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool SendAll(int fd, std::string_view bytes, int64_t deadline) {
  while (!bytes.empty()) {
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(std::size_t(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool SafeSocket(const std::string& socketPath) {
  // The folder keeps its trailing slash; a path with no slash gives an empty folder, so stat fails
  // and the socket counts as unusable.
  const std::string folder = socketPath.substr(0, socketPath.rfind('/') + 1);
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0 || !FolderProblem(info).empty()) return false;
  return lstat(socketPath.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) &&
         info.st_uid == geteuid();
}

}  // namespace

HandOverResult HandOverToRunningCopy(const std::string& socketPath, const std::string& path,
                                     int64_t timeout) {
  // This stamp serves both as the base of this side's deadline and as what the running copy
  // measures the request's age from.
  const int64_t sent = HandOverClockNow();
  const int64_t deadline = sent + timeout;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address was zeroed, so a path shorter than sun_path stays NUL-terminated after the copy.
  if (socketPath.size() >= sizeof(address.sun_path) || !SafeSocket(socketPath)) {
    return HandOverResult::kUnavailable;
  }
  std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
  // Non-blocking, so a connect to a full backlog fails with EAGAIN at once instead of hanging past
  // the deadline.
  Socket s{socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
  if (s.fd < 0) return HandOverResult::kUnavailable;
  // A full backlog (the running copy is not taking connections) is waited out.
  while (connect(s.fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    if (errno == EINTR) continue;
    // Any other failure, such as no listener bound at that path, means there is nobody to hand
    // over to.
    if (errno != EAGAIN) return HandOverResult::kUnavailable;
    if (HandOverClockNow() >= deadline) return HandOverResult::kNoAnswer;
    poll(nullptr, 0, 10);
  }
  ucred peer{};
  socklen_t size = sizeof(peer);
  // The listener must run as this user too, not just own the socket file.
  if (getsockopt(s.fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != geteuid()) {
    return HandOverResult::kUnavailable;
  }

  if (!SendAll(s.fd, EncodeHandOverRequest({sent, path}), deadline)) {
    return HandOverResult::kNoAnswer;
  }
  std::string answer;
  while (answer.size() < kHandOverAccepted.size()) {
    if (!WaitFor(s.fd, POLLIN, deadline)) return HandOverResult::kNoAnswer;
    char buffer[8];
    // Asks only for the bytes still missing from the expected answer, so nothing sent after it is
    // consumed.
    const ssize_t n = recv(s.fd, buffer, kHandOverAccepted.size() - answer.size(), 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return HandOverResult::kNoAnswer;
    answer.append(buffer, std::size_t(n));
  }
  // Confirmed only while the wait has not run out: after it, the user is told the program
  // runs already, and the running copy must not open the file after all.
  if (answer != kHandOverAccepted || HandOverClockNow() >= deadline ||
      !SendAll(s.fd, kHandOverConfirmed, deadline)) {
    return HandOverResult::kNoAnswer;
  }
  return HandOverResult::kHandedOver;
}

}  // namespace zel
