// The single-instance lock across processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "TempDir.h"
#include "platform/Instance.h"

namespace {

// Starts a child process that takes the lock, reports the result through a
// pipe and then waits to be killed.
pid_t StartHolder(const std::string& name, int* result) {
  // fds[0] is the read end and fds[1] the write end. The child sends its lock result as one digit.
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    char r = static_cast<char>('0' + plat::AcquireInstanceLock(name));
    // _exit leaves without flushing output buffers copied from the parent by fork.
    if (write(fds[1], &r, 1) != 1) _exit(2);
    // pause returns after a handled signal, so the loop keeps the process, and with it the lock,
    // alive until it is killed.
    for (;;) pause();
  }
  // The parent must close its own write end. Otherwise read would block forever if the child died
  // before writing; now it sees the end of the pipe and the result is -1.
  close(fds[1]);
  char r = 0;
  *result = read(fds[0], &r, 1) == 1 ? r - '0' : -1;
  close(fds[0]);
  return pid;
}

TEST(InstanceLock, HeldByAnotherProcessUntilItDies) {
  TempDir runtime;
  // Set before the fork, so that parent and child use the same folder.
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  // The process id keeps test runs going on at the same time from sharing a lock name.
  const std::string name = "Tovarine test " + std::to_string(getpid());

  int childResult = -1;
  pid_t child = StartHolder(name, &childResult);
  ASSERT_GT(child, 0);
  EXPECT_EQ(childResult, 1);
  EXPECT_EQ(plat::AcquireInstanceLock(name), 0);
  EXPECT_EQ(plat::AcquireInstanceLock(name + " other"), 1);

  kill(child, SIGKILL);  // a crash: no clean-up runs in the holder
  int status = 0;
  // kill returns before the holder is necessarily gone. Only after waitpid is the lock certain to
  // be released.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(plat::AcquireInstanceLock(name), 1);
  EXPECT_EQ(plat::AcquireInstanceLock(name), 1);  // asking again in the holder is fine
  unsetenv("XDG_RUNTIME_DIR");
}

TEST(InstanceLock, OneCopyOnEachDisplay) {
  TempDir runtime;
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  const char* display = std::getenv("DISPLAY");
  // Copied, because the pointer from getenv may not survive the setenv below.
  const std::string before = display ? display : "";
  const std::string name = "Tovarine displays " + std::to_string(getpid());

  // The child inherits :5 at the fork and keeps it when the parent moves to :6.
  setenv("DISPLAY", ":5", 1);
  int childResult = -1;
  pid_t child = StartHolder(name, &childResult);
  ASSERT_GT(child, 0);
  EXPECT_EQ(childResult, 1);
  EXPECT_EQ(plat::AcquireInstanceLock(name), 0) << "the same desktop";
  setenv("DISPLAY", ":6", 1);
  EXPECT_EQ(plat::AcquireInstanceLock(name), 1) << "a second display of the same user";

  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  if (display)
    setenv("DISPLAY", before.c_str(), 1);
  else
    unsetenv("DISPLAY");
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
