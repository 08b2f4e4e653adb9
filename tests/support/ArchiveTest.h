// A fresh, empty game folder per test, and a count of the process's open
// files so a test can see that a loader closed its archive.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GameFolder.h"

class GameFolderTest : public ::testing::Test {
 protected:
  std::string Host(const std::string& name) const { return folder_.Path(name); }

  static int OpenFiles() {
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
      (void)e;
      ++count;
    }
    return count;
  }

  GameFolder folder_{GameFolder::Empty};
  std::filesystem::path root_ = folder_.Root();
};
