#include "app/HandOverServer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/FolderSafety.h"

namespace zel {

std::string HandOverSocketPath(const std::string& name, const std::string& folder) {
  return folder + "/" + name + ".socket";
}

HandOverServer::HandOverServer(const std::string& name, const std::string& folder)
    : path_(HandOverSocketPath(name, folder)) {}

HandOverServer::~HandOverServer() {
  if (fd_ < 0) return;
  close(fd_);
  // Still holding the instance lock here, so no other copy has bound a socket of its own.
  unlink(path_.c_str());
}

std::string HandOverServer::Listen() {
  if (fd_ >= 0) return {};
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path_.size() >= sizeof(address.sun_path)) return "its path is too long for a socket";
  std::memcpy(address.sun_path, path_.data(), path_.size());

  const std::string folder = path_.substr(0, path_.rfind('/') + 1);
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) return std::string("its folder: ") + std::strerror(errno);
  if (std::string problem = FolderProblem(info); !problem.empty()) return problem;
  // What a copy that ended left there is removed; anything else under that name is not ours.
  if (lstat(path_.c_str(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode)) return "another file has its name";
    if (info.st_uid != geteuid()) return "owned by another user";
    if (unlink(path_.c_str()) != 0)
      return std::string("cannot remove the old one: ") + std::strerror(errno);
  }

  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return std::strerror(errno);
  // Bound with no permissions at all, then opened to this user alone: no moment in which
  // another user could connect.
  const mode_t mask = umask(0777);
  const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  const int bindError = errno;
  umask(mask);
  if (bound != 0) {
    close(fd);
    return std::strerror(bindError);
  }
  if (chmod(path_.c_str(), 0600) != 0 || listen(fd, 16) != 0) {
    const int error = errno;
    close(fd);
    unlink(path_.c_str());
    return std::strerror(error);
  }
  fd_ = fd;
  return {};
}

int HandOverServer::Accept() {
  if (fd_ < 0) return -1;
  for (;;) {
    const int connection = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection < 0) return -1;
    ucred peer{};
    socklen_t size = sizeof(peer);
    if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
        peer.uid == geteuid()) {
      return connection;
    }
    close(connection);
  }
}

}  // namespace zel
