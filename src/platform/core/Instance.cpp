// The single-instance lock: an exclusive flock on a file in the user's runtime
// folder, one for each user and display (one copy on each desktop). The
// descriptor stays open for the life of the process, and the kernel drops the
// lock when the process ends, however it ends.
#include "platform/Instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>

namespace plat {
namespace {

std::mutex heldMutex;

std::set<std::string>& HeldNames() {
  static auto* names = new std::set<std::string>;  // never destroyed: the locks outlive static destruction
  return *names;
}

std::string LockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') {
    struct stat st;
    if (stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return runtime;
  }
  return "/tmp";
}

// Keeps only characters that are safe in a file name.
std::string SafeName(const std::string& name) {
  std::string out;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.';
    out.push_back(ok ? c : '_');
  }
  return out.empty() ? "instance" : out;
}

}  // namespace

int AcquireInstanceLock(const std::string& name) {
  std::lock_guard<std::mutex> lock(heldMutex);
  const std::string safe = SafeName(name);
  if (HeldNames().count(safe)) return 1;
  std::string path = LockFolder() + "/" + safe + "-" + std::to_string(getuid()) + "-" +
                     SafeName(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") + ".lock";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // Only a lock held by another process stops a start; a folder we cannot use does not.
  if (fd < 0) return 1;
  int r;
  do {
    r = flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    int error = errno;
    close(fd);
    return error == EWOULDBLOCK ? 0 : 1;
  }
  HeldNames().insert(safe);  // fd stays open on purpose
  return 1;
}

}  // namespace plat
