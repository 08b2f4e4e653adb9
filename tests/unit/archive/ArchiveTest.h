// A fresh game folder per test, and a count of the process's open files so a
// test can see that a loader closed its archive.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Files.h"

class GameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("tvn_archive_") + info->test_suite_name() + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    root_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    plat::SetGameRoot(root_.string());
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string Host(const std::string& name) const { return (root_ / name).string(); }

  static int OpenFiles() {
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
      (void)e;
      ++count;
    }
    return count;
  }

  std::filesystem::path root_;
};
