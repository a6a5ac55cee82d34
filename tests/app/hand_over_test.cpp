/*
 * Tests the hand-over by which a starting copy passes a file path to an already running copy over
 * a Unix socket. The message tests check that the encoded request reads back whole, and that
 * ParseHandOverRequest sorts bytes into incomplete, complete or invalid. The connection tests
 * drive HandOverConnection over a nonblocking socketpair with clock values given explicitly. They
 * check that it answers "OK\n", waits for "GO\n" and acts only on a request younger than three
 * seconds. The end-to-end tests run HandOverServer against HandOverToRunningCopy, including a
 * running copy that never answers and sockets or folders that must not be used.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <string>

#include "app/HandOverClient.h"
#include "app/HandOverConnection.h"
#include "app/HandOverMessage.h"
#include "app/HandOverServer.h"
#include "tests/ScratchFolder.h"

namespace zel {
namespace {

using testing_support::ScratchFolder;
using State = HandOverConnection::State;

// Clock values here are nanoseconds, the unit of sentNanoseconds.
constexpr int64_t kSecond = 1'000'000'000;

TEST(HandOverMessage, ReadsWhatItWrites) {
  // These path bytes are not valid UTF-8, so reading them back unchanged shows the path is carried
  // as raw bytes.
  const std::string path = "/home/u/\x94\x67\x8c\x60.zel";  // a Shift-JIS name's bytes
  const std::string bytes = EncodeHandOverRequest({1234567890123, path}) + "GO\n";
  // Every prefix is incomplete, never wrong.
  const std::size_t whole = bytes.size() - 3;
  // whole is the request's own length without the trailing "GO\n". Every shorter prefix, down to
  // the empty one, must ask for more bytes rather than fail.
  for (std::size_t n = 0; n < whole; ++n) {
    HandOverRequest request;
    std::size_t used = 0;
    ASSERT_EQ(ParseHandOverRequest(std::string_view(bytes).substr(0, n), request, used),
              HandOverParse::kIncomplete)
        << n;
  }
  HandOverRequest request;
  std::size_t used = 0;
  // With the confirmation bytes following, the parse still stops at the request's end. used counts
  // only the request and leaves "GO\n" for the next read.
  ASSERT_EQ(ParseHandOverRequest(bytes, request, used), HandOverParse::kComplete);
  EXPECT_EQ(request.sentNanoseconds, 1234567890123);
  EXPECT_EQ(request.path, path);
  EXPECT_EQ(used, whole);
}

// The header's fields, as these cases show, are a version, a send time and a path length. A
// foreign or malformed header, an oversized length or number, a long header with no line end, or a
// path holding a NUL must be refused at once rather than waited on. The NUL case is built with an
// explicit length so the string keeps the bytes after the NUL.
TEST(HandOverMessage, RefusesWhatNoCopyWrites) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"another program", "GET / HTTP/1.0\r\n"},
      {"another version", "ZEL-HANDOVER 2 1 0\n"},
      {"no length", "ZEL-HANDOVER 1 5\n"},
      {"a sign", "ZEL-HANDOVER 1 -5 0\n"},
      {"letters", "ZEL-HANDOVER 1 5 x\n"},
      {"a path longer than any", "ZEL-HANDOVER 1 5 99999999\n"},
      {"a number too large", "ZEL-HANDOVER 1 99999999999999999999 0\n"},
      {"a header without end", "ZEL-HANDOVER 1 " + std::string(100, '1')},
      {"a NUL in the path", std::string("ZEL-HANDOVER 1 5 3\na\0b", 23)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HandOverRequest request;
    std::size_t used = 0;
    EXPECT_EQ(ParseHandOverRequest(c.bytes, request, used), HandOverParse::kInvalid);
  }
}

// One connection as the running copy sees it, with the starting copy's end in the test's hand.
struct Pair {
  // This is -1 once the test has closed this end, or when socketpair failed; the destructor then
  // leaves it alone.
  int starting = -1;
  std::unique_ptr<HandOverConnection> running;
  // Both ends are nonblocking, so OnReadable and Answer return at once when no bytes are waiting.
  // running stays null if socketpair fails, which the connection test checks.
  explicit Pair(int64_t acceptedAt) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds) != 0) return;
    starting = fds[0];
    running = std::make_unique<HandOverConnection>(fds[1], acceptedAt);
  }
  ~Pair() {
    if (starting >= 0) close(starting);
  }
  void Send(const std::string& bytes) const {
    ASSERT_EQ(write(starting, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  // What the running copy has answered so far.
  std::string Answer() const {
    char buffer[16];
    // A nonblocking read with nothing waiting returns -1, which gives an empty answer.
    const ssize_t n = read(starting, buffer, sizeof(buffer));
    return n > 0 ? std::string(buffer, std::size_t(n)) : std::string();
  }
};

// A request counts as fresh only for an age from zero up to one nanosecond under three seconds.
// With now at 100 s, one sent at 97 s is dropped, one sent at 97 s plus 1 ns is confirmed, and a
// send time in the future is dropped too. An accepted request is answered "OK\n" before any
// confirmation arrives.
TEST(HandOverConnection, ActsOnlyOnAFreshConfirmedRequest) {
  const int64_t now = 100 * kSecond;
  const struct {
    const char* name;
    int64_t age;      // of the request when it is read
    bool confirm;     // the starting copy sends its confirmation
    bool closeEarly;  // the starting copy closes before confirming
    State expected;
    const char* answered;  // what the starting copy hears
  } cases[] = {
      {"fresh and confirmed", 0, true, false, State::kConfirmed, "OK\n"},
      {"just in time", 3 * kSecond - 1, true, false, State::kConfirmed, "OK\n"},
      {"waited out (a stopped copy resumed)", 3 * kSecond, true, false, State::kDropped, ""},
      {"long ago", 60 * kSecond, true, false, State::kDropped, ""},
      {"from the future", -kSecond, true, false, State::kDropped, ""},
      {"accepted, never confirmed", kSecond, false, false, State::kAwaitingConfirmation, "OK\n"},
      {"the starting copy gave up", kSecond, false, true, State::kDropped, "OK\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The connection's accept time is set to the request's send time, so both age together in each
    // case.
    Pair pair(now - c.age);
    ASSERT_TRUE(pair.running);
    pair.Send(EncodeHandOverRequest({now - c.age, "/w/a.zel"}));
    State state = pair.running->OnReadable(now);
    EXPECT_EQ(pair.Answer(), c.answered);
    // Only a connection still waiting is sent "GO\n"; a dropped one has nothing to confirm.
    if (c.confirm && state == State::kAwaitingConfirmation) {
      pair.Send("GO\n");
      state = pair.running->OnReadable(now);
    }
    if (c.closeEarly) {
      // Closing the starting end makes the next OnReadable see end of file. Setting -1 keeps
      // Pair's destructor from closing it a second time.
      close(pair.starting);
      pair.starting = -1;
      state = pair.running->OnReadable(now);
    }
    EXPECT_EQ(state, c.expected);
    if (state == State::kConfirmed) {
      EXPECT_EQ(pair.running->Path(), "/w/a.zel");
    }
  }
}

// A confirmation already sitting in the socket when the deadline fires must still confirm.
// OnTimeout therefore has to take pending bytes into account before giving up. An empty path is
// handed over as empty.
TEST(HandOverConnection, AtItsDeadlineOnlyAConfirmationThatArrivedCounts) {
  const int64_t accepted = 10 * kSecond;
  for (const bool confirmed : {true, false}) {
    SCOPED_TRACE(confirmed ? "confirmed in time" : "never confirmed");
    Pair pair(accepted);
    pair.Send(EncodeHandOverRequest({accepted, ""}));
    ASSERT_EQ(pair.running->OnReadable(accepted + 1), State::kAwaitingConfirmation);
    if (confirmed) pair.Send("GO\n");
    EXPECT_EQ(pair.running->OnTimeout(pair.running->Deadline()),
              confirmed ? State::kConfirmed : State::kDropped);
    EXPECT_EQ(pair.running->Path(), "");
  }
  // Bytes in pieces, then something that is no confirmation.
  Pair pair(accepted);
  const std::string request = EncodeHandOverRequest({accepted, "/a.zel"});
  // Seven bytes are shorter than any complete header, so the connection keeps reading. The rest
  // completes the request, and a line other than "GO\n" then drops it.
  pair.Send(request.substr(0, 7));
  EXPECT_EQ(pair.running->OnReadable(accepted), State::kReading);
  pair.Send(request.substr(7));
  EXPECT_EQ(pair.running->OnReadable(accepted), State::kAwaitingConfirmation);
  pair.Send("NO\n");
  EXPECT_EQ(pair.running->OnReadable(accepted), State::kDropped);
}

// The running copy's loop for one connection, as the window's event loop would run it.
std::string ServeOne(HandOverServer& server) {
  // Waits up to 30 s for a connection. After each wait it feeds OnReadable the current clock,
  // looping until the state becomes confirmed or dropped.
  pollfd listening{server.Descriptor(), POLLIN, 0};
  if (poll(&listening, 1, 30'000) != 1) return "no connection";
  const int fd = server.Accept();
  if (fd < 0) return "not accepted";
  HandOverConnection connection(fd, HandOverClockNow());
  for (;;) {
    pollfd readable{connection.Descriptor(), POLLIN, 0};
    poll(&readable, 1, 30'000);
    switch (connection.OnReadable(HandOverClockNow())) {
      case State::kConfirmed:
        return "open " + connection.Path();
      case State::kDropped:
        return "dropped";
      default:
        break;
    }
  }
}

// The socket file must be a real socket with mode exactly 0600. The server runs on another thread
// because HandOverToRunningCopy waits for the running copy's answer before returning.
TEST(HandOver, TheRunningCopyGetsTheFile) {
  ScratchFolder folder;
  HandOverServer server("ZEL", folder.Path());
  ASSERT_EQ(server.Listen(), "");
  struct stat info {};
  ASSERT_EQ(lstat(server.SocketPath().c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  auto served = std::async(std::launch::async, [&] { return ServeOne(server); });
  EXPECT_EQ(HandOverToRunningCopy(server.SocketPath(), "/data/w.zel"), HandOverResult::kHandedOver);
  EXPECT_EQ(served.get(), "open /data/w.zel");
}

// With 200 ms allowed and nobody accepting, the client gives up with kNoAnswer. When ServeOne
// later reads the queued request, it must drop it, not open the file.
TEST(HandOver, ARunningCopyThatDoesNotAnswerNeverActsLater) {
  ScratchFolder folder;
  HandOverServer server("ZEL", folder.Path());
  ASSERT_EQ(server.Listen(), "");
  // Nobody serves the socket (the running copy is stopped): the request waits in its queue.
  EXPECT_EQ(HandOverToRunningCopy(server.SocketPath(), "/data/w.zel", kSecond / 5),
            HandOverResult::kNoAnswer);
  // The copy resumes and finds the withdrawn request.
  EXPECT_EQ(ServeOne(server), "dropped");
}

// What a killed copy leaves: a socket file that nothing listens on.
void LeaveDeadSocket(const std::string& path) {
  // The address is zero-initialised and the copy stops one byte short of sun_path, so the path
  // stays terminated. bind creates the socket file, and closing without listen or unlink leaves a
  // file that nothing answers on.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof(address.sun_path) - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  close(fd);
}

// Client and server each check the socket's path before use. An absent name or a plain file gives
// kUnavailable, and the server refuses to replace a file that is not a socket.
TEST(HandOver, OnlyASafeSocketOfThisUserIsUsed) {
  ScratchFolder folder;
  const std::string socket = HandOverSocketPath("ZEL", folder.Path());
  // Nothing there, or a plain file.
  EXPECT_EQ(HandOverToRunningCopy(socket, ""), HandOverResult::kUnavailable);
  folder.Add("ZEL.socket", "");
  EXPECT_EQ(HandOverToRunningCopy(socket, ""), HandOverResult::kUnavailable);
  HandOverServer blocked("ZEL", folder.Path());
  EXPECT_EQ(blocked.Listen(), "another file has its name");
  // Removed so the next step starts from a dead socket rather than from the plain file.
  std::filesystem::remove(socket);

  // A socket left by a copy that ended is replaced; nobody listens behind a dead one.
  LeaveDeadSocket(socket);
  EXPECT_EQ(HandOverToRunningCopy(socket, ""), HandOverResult::kUnavailable);
  // Listen replaces a socket file that has no listener behind it.
  HandOverServer next("ZEL", folder.Path());
  EXPECT_EQ(next.Listen(), "");

  // A folder others may write in is no place for either end.
  HandOverServer open("ZEL", (folder / "shared").string());
  std::filesystem::create_directory(folder / "shared");
  chmod((folder / "shared").c_str(), 0777);
  EXPECT_EQ(open.Listen(), "its folder can be written by other users");
  // Once the scratch folder is writable by others, the client refuses even next's live socket.
  // Mode 0700 then restores the folder.
  chmod(folder.path().c_str(), 0777);
  EXPECT_EQ(HandOverToRunningCopy(next.SocketPath(), ""), HandOverResult::kUnavailable);
  chmod(folder.path().c_str(), 0700);
}

}  // namespace
}  // namespace zel
