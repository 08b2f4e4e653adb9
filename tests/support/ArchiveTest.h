// A fresh game folder per test, and a count of the process's open files so a
// test can see that a loader closed its archive.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempDir.h"
#include "platform/Files.h"

class GameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = folder_.path();
    plat::SetGameRoot(root_.string());
  }

  std::string Host(const std::string& name) const { return (root_ / name).string(); }

  static int OpenFiles() {
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
      (void)e;
      ++count;
    }
    return count;
  }

  TempDir folder_{"tvn-archive"};
  std::filesystem::path root_;
};
