// A player killed (SIGKILL) while it saves the quick slot again and again:
// whenever it dies, the slot holds either the old file or a new one whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "SaveFixture.h"

extern char** environ;

namespace {

// The file as saved at the same point, but for its date.
bool SameSaveButTheDate(const std::vector<u8>& a, const std::vector<u8>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if ((i < 520 || i >= 536) && a[i] != b[i]) return false;
  }
  return true;
}

TEST_F(SavePlay, AKilledSaveLeavesTheOldFileOrTheNewOneWhole) {
  const std::vector<u8> old = SaveInsideCall();
  ASSERT_EQ(old.size(), kSavedSize);
  std::string events = "5f key Return";
  for (int frame = 20; frame < 2000; ++frame) events += "\n" + std::to_string(frame) + "f key F7";
  folder_->Write("input.txt", std::vector<u8>(events.begin(), events.end()));

  int interrupted = 0;
  for (int attempt = 0; attempt < 12; ++attempt) {
    folder_->Write("save/tvn_qsave.dat", old);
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
    std::this_thread::sleep_for(std::chrono::milliseconds(60 + 45 * attempt));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) ++interrupted;

    const std::vector<u8> now = folder_->Read("save/tvn_qsave.dat");
    EXPECT_TRUE(SameSaveButTheDate(now, old)) << "attempt " << attempt << ": " << now.size() << " bytes";
    // What a killed writer leaves is its own temporary file, never the slot.
    for (const auto& e : std::filesystem::directory_iterator(folder_->Path("save"))) {
      const std::string name = e.path().filename().string();
      if (name != "tvn_qsave.dat" && name != "tvn_glb.dat") {
        EXPECT_EQ(name.rfind(".tvn_qsave.dat.tmp-", 0), 0u) << name;
        std::filesystem::remove(e.path());
      }
    }
  }
  EXPECT_GT(interrupted, 0) << "the player was never killed while running";
}

}  // namespace
