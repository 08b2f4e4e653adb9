// A player killed (SIGKILL) while it saves the quick slot again and again:
// whenever it dies, the slot holds either the old file or a new one whole,
// also when the kill lands in the middle of a save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "SaveFixture.h"

extern char** environ;

namespace {

constexpr const char* kTempPrefix = ".tvn_qsave.dat.tmp-";

// The file as saved at the same point, but for its date.
bool SameSaveButTheDate(const std::vector<u8>& a, const std::vector<u8>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if ((i < 520 || i >= 536) && a[i] != b[i]) return false;
  }
  return true;
}

// Waits until a file whose name starts with `prefix` is created in the
// folder watched by `watch` (an inotify descriptor); false after 10 s.
bool WaitForCreated(int watch, const std::string& prefix) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  alignas(inotify_event) char buffer[4096];
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{watch, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = read(watch, buffer, sizeof(buffer));
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      if (e->len > 0 && std::string(e->name).rfind(prefix, 0) == 0) return true;
      at += ssize_t(sizeof(inotify_event) + e->len);
    }
  }
  return false;
}

// The kill is aimed at a save under way: it follows the creation of the
// writer's temporary file after a pause that grows with each attempt, so
// that it lands at different points of the write. An attempt counts as
// interrupted mid-save when the killed writer left its temporary file.
TEST_F(SavePlay, AKilledSaveLeavesTheOldFileOrTheNewOneWhole) {
  const std::vector<u8> fresh = SaveInsideCall();
  ASSERT_EQ(fresh.size(), kSavedSize);
  // The old file is a whole save with a mark no new save has: a second
  // caption.
  std::vector<u8> old = fresh;
  PutText(&old, 264, 256, "old file");
  std::string events = "5f key Return";
  for (int frame = 20; frame < 2000; ++frame) events += "\n" + std::to_string(frame) + "f key F7";
  folder_->Write("input.txt", std::vector<u8>(events.begin(), events.end()));

  int killed = 0, midSave = 0, oldKept = 0, newWhole = 0;
  for (int attempt = 0; attempt < 12; ++attempt) {
    folder_->Write("save/tvn_qsave.dat", old);
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, folder_->Path("save").c_str(), IN_CREATE), 0);
    std::vector<std::string> args = {TVN_EXE,    "play", "--dir",   folder_->Root(),
                                     "--frames", "2100", "--input", folder_->Path("input.txt")};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(posix_spawn(&pid, TVN_EXE, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Skip a few saves, more with each attempt, then aim at the next one.
    bool seen = true;
    for (int skip = 0; skip <= attempt % 4 && seen; ++skip) seen = WaitForCreated(watch, kTempPrefix);
    EXPECT_TRUE(seen) << "attempt " << attempt << ": no save began";
    const auto pause = std::chrono::microseconds(25 * (attempt / 4) * (attempt % 3));
    for (const auto from = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - from < pause;) {
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(watch);
    if (WIFSIGNALED(status)) ++killed;

    const std::vector<u8> now = folder_->Read("save/tvn_qsave.dat");
    if (now == old) {
      ++oldKept;
    } else {
      EXPECT_TRUE(SameSaveButTheDate(now, fresh)) << "attempt " << attempt << ": " << now.size() << " bytes";
      ++newWhole;
    }
    // What a killed writer leaves is its own temporary file, never the slot.
    bool leftTemp = false;
    for (const auto& e : std::filesystem::directory_iterator(folder_->Path("save"))) {
      const std::string name = e.path().filename().string();
      if (name != "tvn_qsave.dat" && name != "tvn_glb.dat") {
        EXPECT_EQ(name.rfind(kTempPrefix, 0), 0u) << name;
        leftTemp = true;
        std::filesystem::remove(e.path());
      }
    }
    midSave += leftTemp;
  }
  EXPECT_EQ(killed, 12) << "the player ended before it was killed";
  EXPECT_GT(midSave, 0) << "no kill landed during a save (old kept " << oldKept << ", new " << newWhole << ")";
}

}  // namespace
